// The Vault, History and Revision History tabs reached as a user reaches
// them: Ctrl+, in the running application's shade, then a click on each tab.
#include "MirelNotes/Preferences/HistoryTab.h"
#include "MirelNotes/Preferences/PreferencesView.h"
#include "MirelNotes/Preferences/PreferencesWindowController.h"
#include "MirelNotes/Preferences/RevisionHistoryTab.h"
#include "MirelNotes/Preferences/VaultTab.h"
#include "MirelNotes/Preferences/VaultTreeRow.h"
#include "MirelNotes/Shell/AppDelegate.h"
#include "MirelNotes/ShadeController/ShadeWindowController.h"
#include "Support/App/X11TestClient.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbApp.h"

#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs the application delegate against a virtual X server. Keys and clicks are sent with xdotool
// through that server, while results are read straight from the widgets in this process. Input
// sent this way arrives later, through the event loop, so each action in the test is followed by a
// waitUntil before its effect is checked.
class FileTabsOnX11 : public XvfbAppTest {
protected:
    void SetUp() override
    {
        XvfbAppTest::SetUp();
        // Leaves `delegate` null, which is why TearDown tests it before use.
        if (!serverReady())
            return;
        delegate = std::make_unique<AppDelegate>(MirelTest::settings(), QStringLiteral("preferences.files.x11.") +
                                                 QUuid::createUuid().toString(QUuid::Id128));
        AppPreferences& prefs = delegate->prefs();
        // Both settings are written before applicationDidFinishLaunching, so the launch already
        // finds the history folder and the one tree named "Notes" that the Vault tab is later
        // checked for.
        prefs.setNoteHistoryRepoPath(history.path());
        prefs.setFileTrees({FileTreeConfig::make(QUuid::createUuid(), vault.path(), QStringLiteral("Notes"), false, true)});
        delegate->setSession(PlatformSession::kind(), server().displayName());
        delegate->applicationDidFinishLaunching();
        shade = dynamic_cast<ShadeWindowController*>(delegate->shadeController());
        // The cast gives null for any other kind of shade controller, and the test dereferences
        // `shade` without a further check.
        ASSERT_NE(shade, nullptr);
        client = std::make_unique<X11TestClient>(server().displayName());
    }
    void TearDown() override
    {
        // Runs while the fixture's members still exist, so the delegate shuts down with its
        // temporary folders in place.
        if (delegate)
            delegate->applicationWillTerminate();
    }

    // The delegate's preferences window, made by its first opening.
    bool windowMade() const { return delegate->preferencesWindow() != nullptr; }
    // Valid only once windowMade() is true, as nothing here checks for a null window.
    QWidget& window() const { return delegate->preferencesWindow()->window(); }

    // Clicks the tab with that title on the tab bar.
    void clickTab(const QString& title) const
    {
        QTabBar& bar = *delegate->preferencesWindow()->view()->tabs().tabBar();
        int index = -1;
        for (int i = 0; i < bar.count(); ++i) {
            if (bar.tabText(i) == title)
                index = i;
        }
        // A failed ASSERT leaves only this helper, not the test that called it. The caller's wait
        // for the selected tag then fails in turn.
        ASSERT_GE(index, 0) << title.toStdString();
        // xdotool moves the pointer in screen coordinates, so the tab's centre is mapped out of
        // the tab bar's own.
        const QPoint point = bar.mapToGlobal(bar.tabRect(index).center());
        ASSERT_TRUE(server().xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
                                      QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("click"),
                                      QStringLiteral("1")}));
    }

    void screenshot(const QString& name) const
    {
        // Lets pending paints and layout reach the screen before it is grabbed.
        QApplication::processEvents();
        const std::optional<QRect> frame = client->frame(xcb_window_t(window().winId()));
        ASSERT_TRUE(frame.has_value());
        EXPECT_TRUE(client->grabScreen().copy(*frame).save(MirelTest::screenshotPath(name)));
    }

    // Declared before `delegate`, so the folders are destroyed after it, members being destroyed
    // in reverse order.
    QTemporaryDir vault;
    QTemporaryDir history;
    std::unique_ptr<AppDelegate> delegate;
    ShadeWindowController* shade = nullptr;
    std::unique_ptr<X11TestClient> client;
};

TEST_F(FileTabsOnX11, CtrlCommaThenAClickOnEachTabShowsIt)
{
    shade->expandShade(true);
    ASSERT_TRUE(waitUntil([&] { return shade->isOpen() && !shade->isAnimating(); }));
    // The key press goes to whichever window has the focus, so the shade must be active before it
    // is sent.
    ASSERT_TRUE(waitUntil([&] { return shade->window().isActiveWindow(); }));
    ASSERT_TRUE(server().xdotool({QStringLiteral("key"), QStringLiteral("ctrl+comma")}));
    ASSERT_TRUE(waitUntil([&] {
        // The order matters: window() may be called only after windowMade(). isVisible() is Qt's
        // own view, while isMapped() asks the X server.
        return windowMade() && window().isVisible() && client->isMapped(xcb_window_t(window().winId()));
    }));
    PreferencesView& view = *delegate->preferencesWindow()->view();
    // The three tags must follow each other directly. Without tag 4, indexOf gives -1 and the
    // slice cannot equal the list.
    EXPECT_EQ(view.tags().mid(view.tags().indexOf(4), 3), (QList<int>{4, 5, 6}));

    clickTab(QStringLiteral("Vault"));
    ASSERT_TRUE(waitUntil([&] { return view.selectedTag() == 4; }));
    const auto* vaultTab = qobject_cast<VaultTab*>(view.tabContent(4));
    ASSERT_NE(vaultTab, nullptr);
    ASSERT_EQ(vaultTab->treeRows().size(), 1);
    EXPECT_EQ(vaultTab->treeRows().at(0)->nameLabel().text(), QStringLiteral("Notes"));
    EXPECT_TRUE(vaultTab->treeRows().at(0)->repoPath().startsWith(history.path() + QStringLiteral("/workspaces/")))
        << "under the running note store's git history";
    screenshot(QStringLiteral("preferences-vault"));

    clickTab(QStringLiteral("History"));
    ASSERT_TRUE(waitUntil([&] { return view.selectedTag() == 5; }));
    const auto* historyTab = qobject_cast<HistoryTab*>(view.tabContent(5));
    ASSERT_NE(historyTab, nullptr);
    EXPECT_EQ(historyTab->backendStatus().text(), QStringLiteral("Git"));
    // The dash stands in the label until a size is known, so the test waits for it to go.
    EXPECT_TRUE(waitUntil([&] { return historyTab->storageSize().text() != QStringLiteral("—"); }))
        << "the running history is measured";
    screenshot(QStringLiteral("preferences-history"));

    clickTab(QStringLiteral("Revision History"));
    ASSERT_TRUE(waitUntil([&] { return view.selectedTag() == 6; }));
    const auto* revisionTab = qobject_cast<RevisionHistoryTab*>(view.tabContent(6));
    ASSERT_NE(revisionTab, nullptr);
    EXPECT_TRUE(revisionTab->clearButton().isEnabled()) << "the note store's snapshot store is reached";
    EXPECT_NE(revisionTab->storageUsed().text(), QStringLiteral("—"));
    screenshot(QStringLiteral("preferences-revision-history"));
}

} // namespace
