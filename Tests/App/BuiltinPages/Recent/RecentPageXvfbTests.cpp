// The recent-notes page as the first workspace's home tab of a real shade on a
// private X server, driven with xdotool.
#include "MirelNotes/BuiltinPages/Recent/RecentView.h"

#include "MirelNotes/BuiltinPages/Recent/RecentListModel.h"
#include "MirelNotes/BuiltinPages/Recent/RecentPageModel.h"
#include "MirelNotes/BuiltinPages/Recent/RecentPreviewPane.h"
#include "MirelNotes/BuiltinPages/Recent/RecentSearchBar.h"
#include "MirelNotes/Ui/AppState.h"

#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/WorkspaceOperations.h"

#include "Support/App/KeyLogWidget.h"
#include "Support/App/ShadeRig.h"
#include "Support/Settle.h"
#include "Support/TempVault.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbApp.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QUuid>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Each test calls start() for the page, then sends input through the X server and polls with
// waitUntil, because keys and clicks come from a separate xdotool process and reach Qt some time
// later. The notes lie in two trees, the inherited vault for workspace 0 and work for workspace 2,
// so the active group tells where a note was opened.
class RecentPageOnX11 : public XvfbAppTest, protected ShadeRig<TempVault> {
protected:
    void SetUp() override
    {
        XvfbAppTest::SetUp();
        if (!serverReady())
            return;
        // Keys are looked up in the server's layout, so a fixed one makes the letters typed later
        // the same on each run.
        ASSERT_TRUE(server().run(QStringLiteral("setxkbmap"), {QStringLiteral("us")}));
        // The random suffix gives each test its own preferences, so nothing stored by an earlier
        // one leaks in.
        prefs = std::make_unique<AppPreferences>(MirelTest::settings(),
                                                 QStringLiteral("recent.x11.") + QUuid::createUuid().toString(QUuid::Id128));
        prefs->setFileTrees({FileTreeConfig::make(QUuid::createUuid(), vault.root(), std::nullopt, false, true),
                             FileTreeConfig::make(QUuid::createUuid(), work.root(), std::nullopt, false, true)});
        prefs->setRootPath(work.root(), 2);
        prefs->setTabGroupVisibleCount(3);
        const QDateTime now = QDateTime::currentDateTime();
        // The ages set the order the arrow tests rely on: newest first, so Down visits Inbox (5
        // minutes), Roadmap (2 hours) and Standup (a day and ten minutes).
        note(QStringLiteral("Inbox.md"), "# Inbox\n\n- [ ] call the bank\n", now.addSecs(-60 * 5));
        note(QStringLiteral("Work/Roadmap.md"), "# Roadmap\n\n## Q1\n\nShip the **recent** page.\n", now.addSecs(-3600 * 2));
        note(QStringLiteral("Work/Standup.md"), "# Standup\n\nNotes of the day.\n", now.addDays(-1).addSecs(-600));
        note(QStringLiteral("Journal/2026-11-02.md"), "# Journal\n", now.addDays(-40));
        note(QStringLiteral("Work/Archive.md"), "# Archive\n", now.addDays(-60));
    }

    void TearDown() override
    {
        // Done here because the fixture's members, the preferences and trees among them, are
        // destroyed only after TearDown, so the shade goes while they still exist.
        closeShade();
    }

    // "Work/" names a note of workspace 2's tree.
    void note(const QString& relative, const QByteArray& text, const QDateTime& modified)
    {
        // mid(5) cuts the prefix: "Work/Roadmap.md" becomes Roadmap.md at the top of the second
        // tree, while "Journal/2026-11-02.md" keeps its folder inside the vault.
        const QString path =
            relative.startsWith(QStringLiteral("Work/")) ? work.path(relative.mid(5)) : vault.path(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        // The buffered text must reach the file before the time is set; a write after that would
        // put the modification time back to now.
        ASSERT_TRUE(file.flush());
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }

    // The shade open on workspace 0's home tab; the page it shows.
    RecentView* start()
    {
        ShadeOptions options;
        options.slideDuration = 1ms;
        options.session = PlatformSession::Kind::none;
        makeShade(options);
        services->noteStore().tabs().switchToTab(QUrl(WorkspaceOperations::recentNotesPage()));
        controller->expandShade(false);
        // xdotool's keys go to the window that has the X focus, so the shade must be active before
        // a test may send any.
        controller->window().activateWindow();
        MirelTest::settle();
        if (!waitUntil([this] { return QApplication::activeWindow() == &controller->window(); }))
            return nullptr;
        RecentView* page = controller->window().findChild<RecentView*>();
        // Null stands for a missing page as well as for one that stays hidden, so callers assert
        // on the result before they use it.
        return page && waitUntil([page] { return page->isVisible(); }) ? page : nullptr;
    }

    bool key(const char* name) const
    {
        // The result speaks only of the sending; what the key did has to be waited for by the
        // caller. The name is an X keysym, such as "Return" or "Escape".
        const bool sent = server().xdotool({QStringLiteral("key"), QString::fromLatin1(name)});
        MirelTest::settle();
        return sent;
    }

    bool clickAt(QPoint global) const
    {
        const bool sent = server().xdotool({QStringLiteral("mousemove"), QString::number(global.x()),
                                            QString::number(global.y()), QStringLiteral("click"), QStringLiteral("1")});
        MirelTest::settle();
        return sent;
    }

    static QString selectedName(const RecentView& page)
    {
        // No selection gives an empty string, so a poll for a name just goes on instead of reading
        // an empty optional.
        return page.model().selectedItem() ? page.model().selectedItem()->name : QString();
    }

    TempVault work;
};

TEST_F(RecentPageOnX11, TheHomeTabShowsThePageAndItsKeysWorkInsideIt)
{
    RecentView* page = start();
    ASSERT_NE(page, nullptr) << "workspace 0's home tab shows the recent-notes page";
    ASSERT_FALSE(page->showsEmptyState());
    QLineEdit& field = page->searchBar().field();
    ASSERT_TRUE(clickAt(field.mapToGlobal(field.rect().center())));
    ASSERT_TRUE(waitUntil([&field] { return field.hasFocus(); }));

    // Nothing is selected at first, so the first Down lands on the top note.
    ASSERT_TRUE(key("Down"));
    EXPECT_TRUE(waitUntil([page] { return selectedName(*page) == QStringLiteral("Inbox"); }));
    ASSERT_TRUE(key("Down"));
    EXPECT_TRUE(waitUntil([page] { return selectedName(*page) == QStringLiteral("Roadmap"); }));
    ASSERT_TRUE(key("Down"));
    EXPECT_TRUE(waitUntil([page] { return selectedName(*page) == QStringLiteral("Standup"); }));
    ASSERT_TRUE(key("Up"));
    EXPECT_TRUE(waitUntil([page] { return selectedName(*page) == QStringLiteral("Roadmap"); }));
    EXPECT_TRUE(field.hasFocus()) << "the field keeps the focus";

    ASSERT_TRUE(server().xdotool({QStringLiteral("type"), QStringLiteral("road")}));
    // Waiting for the query first makes the check after Escape mean something: the query would
    // also be empty if nothing had been typed.
    ASSERT_TRUE(waitUntil([page] { return page->model().searchQuery() == QStringLiteral("road"); }));
    ASSERT_TRUE(key("Escape"));
    EXPECT_TRUE(waitUntil([page] { return page->model().searchQuery().isEmpty(); }));
    EXPECT_TRUE(field.text().isEmpty());

    // Roadmap is still selected after the search is cleared, and it belongs to workspace 2, so
    // opening it switches the group from 0 to 2.
    ASSERT_TRUE(key("Return"));
    EXPECT_TRUE(waitUntil([this] { return services->noteStore().activeGroup() == 2; }));
    EXPECT_EQ(services->noteStore().selectedURL(), std::optional(work.url(QStringLiteral("Roadmap.md"))));
}

TEST_F(RecentPageOnX11, AnotherWindowOfTheApplicationKeepsItsKeys)
{
    RecentView* page = start();
    ASSERT_NE(page, nullptr);
    QLineEdit& field = page->searchBar().field();
    ASSERT_TRUE(clickAt(field.mapToGlobal(field.rect().center())));
    ASSERT_TRUE(key("Down"));
    ASSERT_TRUE(waitUntil([page] { return selectedName(*page) == QStringLiteral("Inbox"); }));

    KeyLogWidget other;
    other.setGeometry(900, 500, 200, 150);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(waitUntil([&other] { return QApplication::activeWindow() == &other; }));
    for (const char* name : {"Down", "Up", "Return"})
        ASSERT_TRUE(key(name));
    EXPECT_TRUE(waitUntil([&other] { return other.keys.size() == 3; }));
    // A leaked Down and Up would cancel out in the page's selection, so the other window's own log
    // is compared key by key.
    EXPECT_EQ(other.keys, (QList<int>{Qt::Key_Down, Qt::Key_Up, Qt::Key_Return}));
    EXPECT_EQ(selectedName(*page), QStringLiteral("Inbox"));
    EXPECT_EQ(services->noteStore().activeGroup(), 0);
}

// Shown, the page answers the arrows before anything in it is clicked.
TEST_F(RecentPageOnX11, ThePageTakesTheKeysWhenShown)
{
    RecentView* page = start();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(key("Down"));
    EXPECT_TRUE(waitUntil([page] { return selectedName(*page) == QStringLiteral("Inbox"); }));
    ASSERT_TRUE(key("Down"));
    EXPECT_TRUE(waitUntil([page] { return selectedName(*page) == QStringLiteral("Roadmap"); }));
}

// With the preview on, a click on a row shows the note beside the list; the
// arrows then still move the selection, not a caret in the read-only preview.
TEST_F(RecentPageOnX11, AfterAClickOnARowTheArrowsStayWithTheList)
{
    RecentView* page = start();
    ASSERT_NE(page, nullptr);
    page->model().setShowPreview(true);
    MirelTest::settle();
    auto* list = page->findChild<QListView*>(QStringLiteral("recentList"));
    ASSERT_NE(list, nullptr);
    // Bucket and workspace headers take rows too, so the row is looked up by URL, not counted.
    const int row = page->rows().rowOf(vault.url(QStringLiteral("Inbox.md")));
    ASSERT_GE(row, 0);
    const QRect rect = list->visualRect(page->rows().index(row));
    ASSERT_TRUE(clickAt(list->viewport()->mapToGlobal(rect.center())));
    ASSERT_TRUE(waitUntil([page] { return selectedName(*page) == QStringLiteral("Inbox"); }));
    // The preview's editor comes after the text is loaded; only then is the text widget there that
    // could take the arrows.
    ASSERT_TRUE(waitUntil([page] { return page->previewPane().editor() != nullptr; }));
    MirelTest::settle();
    ASSERT_TRUE(key("Down"));
    EXPECT_TRUE(waitUntil([page] { return selectedName(*page) == QStringLiteral("Roadmap"); }));
    ASSERT_TRUE(key("Up"));
    EXPECT_TRUE(waitUntil([page] { return selectedName(*page) == QStringLiteral("Inbox"); }));
    QWidget* focus = QApplication::focusWidget();
    EXPECT_FALSE(focus && page->previewPane().isAncestorOf(focus)) << "the preview took the keys";
}

TEST_F(RecentPageOnX11, AScreenshotOfBucketsSectionsASelectionAndThePreview)
{
    RecentView* page = start();
    ASSERT_NE(page, nullptr);
    page->model().setShowPreview(true);
    page->model().selectNext();
    page->model().selectNext();
    ASSERT_TRUE(waitUntil([page] { return page->previewPane().editor() != nullptr; }));
    MirelTest::settle();
    int subHeaders = 0;
    for (const RecentListModel::Row& row : page->rows().rows())
        subHeaders += row.kind == RecentListModel::Kind::workspaceHeader ? 1 : 0;
    // Journal and Archive stand under two workspace headers in the oldest bucket, and Inbox and
    // Roadmap bring two more whether or not midnight parts them, so three is a bound below what
    // these notes give.
    EXPECT_GE(subHeaders, 3);
    controller->window().grab().save(MirelTest::screenshotPath(QStringLiteral("recent-page-x11")));
}

} // namespace
