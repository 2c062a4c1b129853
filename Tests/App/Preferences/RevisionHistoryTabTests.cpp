/*
 * Checks the size label and the clear button of the revision history tab against a RevisionStore
 * working on a folder on disk. Each test starts from a cleared store and one note; capture() adds
 * snapshots and open() builds the tab. The order of the two matters, because the label is measured
 * when the tab is shown and does not follow later captures. Questions and alerts end up in
 * `recorded`, whose confirmAnswer decides whether a clearing goes ahead.
 */
#include "MirelNotes/Preferences/RevisionHistoryTab.h"

#include "PreferencesFilesFixture.h"

#include "MirelNotes/Preferences/ByteCountText.h"
#include "MirelNotes/Preferences/SwitchRow.h"
#include "MirelNotes/Ui/ToggleSwitch.h"
#include "MirelNotesCore/History/RevisionStore.h"
#include "MirelNotesCore/Platform/AppPaths.h"
#include "Support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class RevisionHistoryTabTest : public PreferencesFilesTest {
protected:
    RevisionHistoryTabTest()
        : PreferencesFilesTest(QStringLiteral("preferences.revisionTab"))
    {
    }

    void SetUp() override
    {
        PreferencesFilesTest::SetUp();
        QFile note(notePath());
        ASSERT_TRUE(note.open(QIODevice::WriteOnly));
        note.write("first");
        note.close();
        // The store has to exist before revisions() is used, which dereferences it.
        makeStore(1);
        // clearAll() returns an error text or nothing, so no value means success. It leaves a path
        // map holding "{}", the two bytes the first test expects.
        ASSERT_FALSE(revisions().clearAll().has_value()) << "every test starts without snapshots";
    }

    RevisionStore& revisions() const { return store->revisionStore(); }
    QString folder() const { return RevisionStore::defaultFolder(AppPaths::isDev()); }
    QString notePath() const { return vault.path(QStringLiteral("kept.md")); }
    // Hands the text straight to the store, without writing it to the note's file, and waits for
    // the queue, so that snapshots() and diskUsage() see the result. A timeout after 30 seconds
    // ends this helper alone: the test is marked as failed but runs on.
    void capture(const QString& text) const
    {
        revisions().captureSnapshot(notePath(), text, vault.root(), QStringLiteral("save"));
        ASSERT_TRUE(revisions().waitForQueuedCaptures(QDeadlineTimer(30'000)));
    }
    RevisionHistoryTab& open()
    {
        tab = &place(new RevisionHistoryTab(storeContext(), recorded.dialogs()));
        return *tab;
    }

    // Null until open() is called.
    RevisionHistoryTab* tab = nullptr;
};

TEST_F(RevisionHistoryTabTest, MeasuresWhenShownAndTheToggleOnlyStoresTheSetting)
{
    open();
    EXPECT_EQ(tab->storageUsed().text(), ByteCountText::fileSize(2)) << "the empty path map alone";
    capture(QStringLiteral("one version of the note"));
    EXPECT_EQ(tab->storageUsed().text(), ByteCountText::fileSize(2)) << "not updated while shown";
    const qint64 size = revisions().diskUsage();
    ASSERT_GT(size, 2);
    // The tab sits in the host, so hiding and showing the host gives it a new show event, which is
    // what makes it measure again.
    host->hide();
    host->show();
    EXPECT_EQ(tab->storageUsed().text(), ByteCountText::fileSize(size)) << "measured again when shown again";

    ToggleSwitch& enable = tab->findChild<SwitchRow*>()->toggle();
    EXPECT_TRUE(enable.isChecked());
    // The switch starts on: the first click stores false, the second true, and the disk usage
    // stays the same through both.
    QTest::mouseClick(&enable, Qt::LeftButton);
    EXPECT_FALSE(prefs->revisionHistoryEnabled());
    QTest::mouseClick(&enable, Qt::LeftButton);
    EXPECT_TRUE(prefs->revisionHistoryEnabled());
    EXPECT_EQ(revisions().diskUsage(), size) << "switching deletes nothing";
    EXPECT_EQ(tab->storageUsed().text(), ByteCountText::fileSize(size));
}

TEST_F(RevisionHistoryTabTest, ClearingShowsZeroLeavesTheEmptyMapAndLaterCapturesWork)
{
    capture(QStringLiteral("version one"));
    capture(QStringLiteral("version two"));
    ASSERT_EQ(revisions().snapshots(notePath(), vault.root()).size(), 2);
    open();

    // First the refused question: the two snapshots must survive it.
    recorded.confirmAnswer = false;
    QTest::mouseClick(&tab->clearButton(), Qt::LeftButton);
    ASSERT_EQ(recorded.questions.size(), 1);
    EXPECT_EQ(recorded.questions.at(0).title, QStringLiteral("Clear All Revisions?"));
    EXPECT_EQ(recorded.questions.at(0).message,
              QStringLiteral("This will permanently delete all saved revision snapshots. This cannot be undone."));
    EXPECT_EQ(recorded.questions.at(0).confirmLabel, QStringLiteral("Clear All"));
    EXPECT_EQ(revisions().snapshots(notePath(), vault.root()).size(), 2) << "cancel changes nothing";

    recorded.confirmAnswer = true;
    QTest::mouseClick(&tab->clearButton(), Qt::LeftButton);
    // The label reads zero although the two bytes of the empty map remain on disk; a fresh
    // measurement would give 2, as in the test above.
    EXPECT_EQ(tab->storageUsed().text(), ByteCountText::fileSize(0));
    // Hidden entries are listed too, so a leftover dot file would fail the comparison.
    EXPECT_EQ(QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("pathMap.json")});
    QFile map(folder() + QStringLiteral("/pathMap.json"));
    ASSERT_TRUE(map.open(QIODevice::ReadOnly));
    EXPECT_EQ(map.readAll(), QByteArrayLiteral("{}"));
    EXPECT_TRUE(recorded.alerts.isEmpty());

    capture(QStringLiteral("after the clearing"));
    const QList<Snapshot> snapshots = revisions().snapshots(notePath(), vault.root());
    ASSERT_EQ(snapshots.size(), 1) << "a note seen before the clearing is captured again";
    EXPECT_EQ(revisions().content(snapshots.at(0), notePath(), vault.root()), QStringLiteral("after the clearing"));
    // The events are processed so that the new size is laid out before the grab.
    host->resize(760, 420);
    QCoreApplication::processEvents();
    EXPECT_TRUE(host->grab().save(MirelTest::screenshotPath(QStringLiteral("preferences-revisions-offscreen"))));
}

TEST_F(RevisionHistoryTabTest, AFailingClearIsReportedAndMeasuredAgain)
{
    // Permission bits do not hold back root, so the clearing could not fail there. When the call
    // returns true there is nothing left to do in this process.
    if (MirelTest::rerunUnprivileged())
        return;
    capture(QStringLiteral("kept by a locked folder"));
    open();
    const QFileDevice::Permissions unlocked = QFile::permissions(folder());
    // Without the write bit no entry can be removed from the folder, while reading and entering it
    // still work, so that it can be measured.
    ASSERT_TRUE(QFile::setPermissions(folder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QTest::mouseClick(&tab->clearButton(), Qt::LeftButton);
    const qint64 left = revisions().diskUsage();
    // Unlocked before the first assertion: a failed ASSERT returns at once and would leave the
    // folder locked for the clean-up.
    QFile::setPermissions(folder(), unlocked);
    ASSERT_EQ(recorded.alerts.size(), 1);
    EXPECT_TRUE(recorded.alerts.at(0).startsWith(QStringLiteral("The revisions could not all be cleared")));
    EXPECT_GT(left, 0);
    EXPECT_EQ(tab->storageUsed().text(), ByteCountText::fileSize(left)) << "what is left, not zero";
}

} // namespace
