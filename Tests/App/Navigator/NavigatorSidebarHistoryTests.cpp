#include "MirelNotes/Navigator/NavigatorSidebarHistory.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotesCore/History/NoteHistoryStore.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Platform/LogStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "Support/Settle.h"
#include "Support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Revisions named after the note, released one at a time when asked.
class SidebarTestHistory : public PreviewHistorySource {
public:
    std::atomic<int> held{0};
    void cancelLowPriorityOp() override {}
    QList<NoteRevision> revisions(const QString& path, const QList<FileTreeConfig>&) override
    {
        while (held.load() > 0 && path.endsWith(QLatin1String("slow.md")))
            QThread::msleep(1);
        NoteRevision revision;
        revision.id = QFileInfo(path).baseName();
        return {revision};
    }
    std::optional<QString> content(const QString&, const QList<FileTreeConfig>&, const NoteRevision&) override
    {
        return std::nullopt;
    }
    void record(const QString&, const QList<FileTreeConfig>&, const QString&) override {}
};

class NavigatorSidebarHistoryTest : public testing::Test {
protected:
    void SetUp() override
    {
        prefs = std::make_unique<AppPreferences>(QStringLiteral("NavigatorSidebarHistory"));
        store = std::make_unique<NoteStore>(prefs->defaults(), 0, prefs.get());
        store->start();
        history = std::make_shared<SidebarTestHistory>();
        sidebar = std::make_unique<NavigatorSidebarHistory>(*store, *prefs, history, appState, parent);
        sidebar->setConfirm([this](QWidget& asked, const QUrl& url) {
            confirmations.append(url);
            EXPECT_EQ(&asked, &parent);
            return answer;
        });
    }
    void TearDown() override
    {
        sidebar.reset();
        MirelTest::settle({.waitForWorkers = true});
    }
    QString notePath(const QString& name) const { return store->vaultURL().toLocalFile() + u'/' + name; }
    QUrl writeNote(const QString& name, const QString& text) const
    {
        QFile file(notePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return QUrl::fromLocalFile(notePath(name));
    }
    static QString readNote(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    static RecentItem itemFor(const QUrl& url)
    {
        RecentItem item;
        item.url = url;
        item.name = url.fileName();
        return item;
    }

    AppState appState;
    QWidget parent;
    std::unique_ptr<AppPreferences> prefs;
    std::unique_ptr<NoteStore> store;
    std::shared_ptr<SidebarTestHistory> history;
    std::unique_ptr<NavigatorSidebarHistory> sidebar;
    QList<QUrl> confirmations;
    bool answer = true;
};

TEST_F(NavigatorSidebarHistoryTest, AFetchForANoteNoLongerShownIsDropped)
{
    const QUrl slow = writeNote(QStringLiteral("slow.md"), QStringLiteral("s"));
    const QUrl quick = writeNote(QStringLiteral("quick.md"), QStringLiteral("q"));
    history->held = 1;
    sidebar->load(itemFor(slow));
    sidebar->load(itemFor(quick));
    EXPECT_TRUE(sidebar->revisions().isEmpty()) << "emptied when a fetch starts";
    QTRY_COMPARE_WITH_TIMEOUT(sidebar->revisions().size(), 1, 5000);
    history->held = 0;
    MirelTest::settle({.waitForWorkers = true});
    EXPECT_EQ(sidebar->url(), quick);
    ASSERT_EQ(sidebar->revisions().size(), 1);
    EXPECT_EQ(sidebar->revisions().constFirst().id, QStringLiteral("quick"));
}

TEST_F(NavigatorSidebarHistoryTest, ARestoreWritesOnlyAfterTheUserConfirms)
{
    const QUrl note = writeNote(QStringLiteral("plan.md"), QStringLiteral("current"));
    answer = false;
    EXPECT_FALSE(sidebar->restore(note, QStringLiteral("old")));
    EXPECT_EQ(readNote(note.toLocalFile()), QStringLiteral("current"));
    answer = true;
    EXPECT_TRUE(sidebar->restore(note, QStringLiteral("old")));
    EXPECT_EQ(confirmations, (QList<QUrl>{note, note}));
    EXPECT_EQ(readNote(note.toLocalFile()), QStringLiteral("old"));
}

TEST_F(NavigatorSidebarHistoryTest, AnOpenNoteShowsTheRestoredTextAndNoPendingSaveOverwritesIt)
{
    const QUrl note = writeNote(QStringLiteral("open.md"), QStringLiteral("saved"));
    store->openTab(note);
    QTRY_COMPARE_WITH_TIMEOUT(store->selectedURL(), std::optional<QUrl>(note), 3000);
    store->updateContent(QStringLiteral("typed"));
    EXPECT_TRUE(sidebar->restore(note, QStringLiteral("restored")));
    EXPECT_EQ(readNote(note.toLocalFile()), QStringLiteral("restored"));
    QTRY_COMPARE_WITH_TIMEOUT(store->editingContent(), QStringLiteral("restored"), 3000);
    QTest::qWait(800); // longer than the save delay
    EXPECT_EQ(readNote(note.toLocalFile()), QStringLiteral("restored"));
}

TEST_F(NavigatorSidebarHistoryTest, AFailedWriteIsToldAndLogged)
{
    if (MirelTest::rerunUnprivileged())
        return;
    QDir().mkpath(notePath(QStringLiteral("locked")));
    const QUrl note = writeNote(QStringLiteral("locked/n.md"), QStringLiteral("current"));
    QFile::setPermissions(notePath(QStringLiteral("locked")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    LogStore::shared().clear();
    EXPECT_FALSE(sidebar->restore(note, QStringLiteral("old")));
    QFile::setPermissions(notePath(QStringLiteral("locked")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(readNote(note.toLocalFile()), QStringLiteral("current"));
    EXPECT_TRUE(appState.toastMessage().startsWith(QStringLiteral("Could not restore"))) << appState.toastMessage().toStdString();
    MirelTest::settle({});
    bool warned = false;
    for (const LogEntry& entry : LogStore::shared().entries())
        warned = warned || (entry.level == LogEntry::Level::warning && entry.message.startsWith("Could not restore"));
    EXPECT_TRUE(warned);
}

} // namespace
