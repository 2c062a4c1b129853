/*
 * Drives the tab and group commands by the routes a user has, namely notifications, menu items,
 * hotkeys and Alt+Tab keys, and checks that the note store, the active group setting, the pull tab
 * and the application icon agree afterwards. Most tests run against a fake shade that logs its
 * calls, so a refresh or a close is counted from that log. The last fixture builds the real shade
 * controller over a temporary vault and counts the pull tabs it makes. As the application icon is
 * global to the process, the tests compare its cache key before and after a command.
 */
#include "MirelNotes/Shell/TabGroupCommands.h"

#include "MirelNotes/Shell/AppDelegate.h"
#include "MirelNotes/Ui/AppIconPainter.h"
#include "MirelNotes/Shell/AppMenus.h"
#include "MirelNotes/Shell/HotKeyActions.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/NotificationUserInfo.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotes/Shade/ShadeHooks.h"
#include "MirelNotes/ShadeController/ShadeWindowController.h"
#include "MirelNotes/Ui/AppServices.h"
#include "DelegateWithStore.h"
#include "Support/App/KeyLogWidget.h"
#include "Support/TestEnvironment.h"

#include "Core/Notes/SaveTestSupport.h"
#include "MirelNotesCore/Notes/NoteStore.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

class TabGroupCommandsTest : public DelegateWithStore {};

// One posted group switch, starting from group 1. `switches` tells whether the request is
// accepted, which is not the same as the group changing: asking for group 1 again is accepted and
// refreshes the pull tab and the icon.
struct GroupCase {
    const char* label;
    QVariantMap userInfo;
    bool sidebarVisible;
    int expectedGroup; // the store's and the setting's group afterwards
    bool switches;
};

TEST_F(TabGroupCommandsTest, AGroupSwitchMovesStoreSettingPullTabAndIconTogether)
{
    const QString key = NotificationUserInfo::groupIndex;
    // The group must arrive as an integer within range. The text "3" and the double 3.0 are
    // refused though both could be converted to 3, and a refused request leaves the group at 1.
    const QList<GroupCase> cases{
        {"another group, sidebar shown", {{key, 3}}, true, 3, true},
        {"another group, sidebar hidden", {{key, 4}}, false, 4, true},
        {"the active group again", {{key, 1}}, true, 1, true},
        {"negative", {{key, -1}}, true, 1, false},
        {"past the last group", {{key, 20}}, true, 1, false},
        {"a text", {{key, QStringLiteral("3")}}, true, 1, false},
        {"a double", {{key, 3.0}}, true, 1, false},
        {"missing", {}, true, 1, false},
    };
    for (const GroupCase& row : cases) {
        // Each row starts from group 1. The comma expression switches back just when an earlier
        // row left another group active, as the first one leaves 3, and then tests the result.
        ASSERT_TRUE(store->activeGroup() == 1 || (store->tabs().switchToGroup(1), store->activeGroup() == 1));
        delegate.prefs().setActiveTabGroup(1);
        delegate.appState().setSidebarVisible(row.sidebarVisible);
        delegate.appState().setSidebarTab(SidebarTab::starred);
        // Going back to group 1 above can itself refresh the pull tab, so the log is emptied and
        // the icon key taken after the reset; otherwise that refresh would be counted for the row.
        shade->calls.clear();
        const qint64 iconBefore = iconKey();

        post(Notifications::switchToTabGroup, row.userInfo);
        EXPECT_EQ(store->activeGroup(), row.expectedGroup) << row.label;
        EXPECT_EQ(delegate.prefs().activeTabGroup(), row.expectedGroup) << row.label;
        EXPECT_EQ(refreshes(), row.switches ? 1 : 0) << row.label;
        EXPECT_EQ(iconKey() != iconBefore, row.switches) << row.label;
        // An accepted switch brings a visible sidebar to the hook tab. With the sidebar hidden, or
        // the request refused, the starred tab set above must stay.
        const SidebarTab tab = row.switches && row.sidebarVisible ? SidebarTab::hook : SidebarTab::starred;
        EXPECT_EQ(delegate.appState().sidebarTab(), tab) << row.label;
    }
}

// Recent Notes opens another workspace's note through the store alone; the
// setting (whose workspace the shade's frame, tint and pull tab show), the
// pull tab window and the icon follow the store all the same, once.
TEST_F(TabGroupCommandsTest, AStoreSwitchMadeElsewhereMovesSettingPullTabAndIconToo)
{
    shade->calls.clear();
    const qint64 iconBefore = iconKey();
    // Goes straight to the store, with no notification posted and no command called, so what
    // follows can come only from the store's own change.
    store->tabs().switchToGroup(3);
    ASSERT_EQ(store->activeGroup(), 3);
    EXPECT_EQ(delegate.prefs().activeTabGroup(), 3);
    EXPECT_EQ(refreshes(), 1);
    EXPECT_NE(iconKey(), iconBefore);
}

TEST_F(TabGroupCommandsTest, TheIconCarriesTheActiveGroupsBadge)
{
    post(Notifications::switchToTabGroup, {{NotificationUserInfo::groupIndex, 3}});
    const QImage withBadge = QApplication::windowIcon().pixmap(512).toImage();
    ASSERT_EQ(withBadge.width(), 512);
    const PaletteColor accent = delegate.prefs().accentColor(3);
    // The badge's centre as fractions of the icon, the height measured from the bottom: 0.78 * 512
    // and (1 - 0.22) * 512 are both 399.36, so the pixel read is (399, 399), to the lower right.
    const QColor centre = withBadge.pixelColor(qRound(0.78 * 512), qRound((1 - 0.22) * 512));
    // A tolerance of 0.02 is about five steps of an 8-bit channel, enough for rounding while
    // drawing and scaling but not for another accent.
    EXPECT_NEAR(centre.redF(), accent.r, 0.02);
    EXPECT_NEAR(centre.greenF(), accent.g, 0.02);
    EXPECT_NEAR(centre.blueF(), accent.b, 0.02);

    post(Notifications::switchToTabGroup, {{NotificationUserInfo::groupIndex, 0}});
    const QImage plain = QApplication::windowIcon().pixmap(512).toImage();
    EXPECT_NE(plain.pixelColor(qRound(0.78 * 512), qRound((1 - 0.22) * 512)), centre) << "no badge on group 0";
}

// The drawn icon's shade takes the first colour pair at launch, though the
// icon is drawn only once the shade shows its pull tab; after a switch it
// takes the active group's. Its badge always shows the active group.
TEST(TabGroupCommandsIcon, TheFirstColoursAtLaunchThenTheActiveGroups)
{
    // An icon left by an earlier test would make the check inside the factory see one before this
    // launch has drawn any.
    QApplication::setWindowIcon(QIcon());
    AppDelegate launching(MirelTest::settings(), QStringLiteral("TabGroupCommandsIconTests"));
    // Stays empty if the factory is never called, and an empty optional is not equal to false, so
    // the check below also proves that the shade was built during launch.
    std::optional<bool> iconWhileTheShadeIsBuilt;
    launching.setShadeFactory([&](AppDelegate& delegate, const ShadeHooks&) -> std::unique_ptr<ShadeControl> {
        iconWhileTheShadeIsBuilt = !QApplication::windowIcon().isNull();
        return std::make_unique<FakeShade>(delegate.appState());
    });
    // Set before launch so that the two colour sources can be told apart: the badge must show
    // group 3 while the rest of the icon still has the first pair.
    launching.prefs().setActiveTabGroup(3);
    launching.applicationDidFinishLaunching();
    EXPECT_EQ(iconWhileTheShadeIsBuilt, false) << "the slow icon waits until the pull tab shows";
    const QImage atLaunch = QApplication::windowIcon().pixmap(512).toImage().convertToFormat(QImage::Format_RGB32);
    const AccentColorPair first = AppPreferences::tabGroupColors().front();
    const PaletteColor third = launching.prefs().accentColor(3);
    // With equal colours the comparisons below could not tell the launch icon from the switched
    // one.
    ASSERT_NE(third, first.normal);
    const QPoint inShade(120, 100);
    const QPoint badge(qRound(0.78 * 512), qRound((1 - 0.22) * 512));
    // Draws a reference icon in the given pair and reads the same point from it. Both sides are
    // converted to RGB32, so the raw pixel values compare without a difference in format or alpha.
    const auto drawn = [&](const PaletteColor& normal, const PaletteColor& hover) {
        return AppIconPainter::makeDevFallbackAppIcon(normal, hover).convertToFormat(QImage::Format_RGB32).pixel(inShade);
    };
    EXPECT_EQ(atLaunch.pixel(inShade), drawn(first.normal, first.hover));
    const QColor badgeColour = atLaunch.pixelColor(badge);
    EXPECT_NEAR(badgeColour.redF(), third.r, 0.02) << "the badge already shows group 3";
    EXPECT_NEAR(badgeColour.greenF(), third.g, 0.02);
    EXPECT_NEAR(badgeColour.blueF(), third.b, 0.02);

    // Group 3 was the setting all along, yet the command still redraws the icon: the point in the
    // shade goes from the first pair to group 3's normal and hover accents.
    ASSERT_TRUE(launching.commands().switchToGroup(3));
    const QImage afterSwitch = QApplication::windowIcon().pixmap(512).toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(afterSwitch.pixel(inShade), drawn(third, launching.prefs().accentColor(3, true)));
    EXPECT_NE(afterSwitch.pixel(inShade), atLaunch.pixel(inShade));
}

TEST_F(TabGroupCommandsTest, ASaveThatFailsKeepsStoreSettingAndIconOnTheGroup)
{
    const QUrl locked = note(QStringLiteral("locked/n"));
    store->tabs().openTab(locked);
    // The tab is opened while the folder can still be written; from here on a save into it fails
    // until the release below.
    SaveTest::ReadOnlyFolder readOnly(vaultPath(QStringLiteral("locked")));
    if (!readOnly.applied())
        GTEST_SKIP() << "this system cannot make a folder read-only";
    // The unsaved text is what makes leaving the note need a save. Without it the group could
    // change with nothing to write, and the failure would not be met.
    store->updateContent(QStringLiteral("typed before the switch"));
    delegate.appState().setSidebarTab(SidebarTab::starred);
    shade->calls.clear();
    const qint64 iconBefore = iconKey();

    // Two routes try to leave the note, a group switch and the home hotkey. Both must stop at the
    // failed save before they touch the setting, the sidebar tab, the pull tab or the icon.
    post(Notifications::switchToTabGroup, {{NotificationUserInfo::groupIndex, 2}});
    delegate.handleHomeHotkey();
    EXPECT_EQ(store->activeGroup(), 1);
    EXPECT_EQ(delegate.prefs().activeTabGroup(), 1);
    EXPECT_EQ(refreshes(), 0);
    EXPECT_EQ(iconKey(), iconBefore);
    EXPECT_EQ(delegate.appState().sidebarTab(), SidebarTab::starred);
    EXPECT_EQ(store->selectedURL(), std::optional<QUrl>(locked)) << "the home page is not opened over the failure";
    EXPECT_TRUE(store->fileErrorNotice().has_value());

    readOnly.release();
    // The same hotkey gets through once the folder can be written. It goes to group 0, and the
    // single refresh belongs to this attempt, since the log was still empty after the two that
    // failed.
    delegate.handleHomeHotkey();
    EXPECT_EQ(store->activeGroup(), 0);
    EXPECT_EQ(delegate.prefs().activeTabGroup(), 0);
    EXPECT_EQ(refreshes(), 1);
}

TEST_F(TabGroupCommandsTest, TabCommandsArriveAsNotifications)
{
    const QUrl a = note(QStringLiteral("a"));
    const QUrl b = note(QStringLiteral("b"));
    store->tabs().openTab(a);
    store->tabs().openTab(b);
    const qsizetype bIndex = store->openTabs().indexOf(b);
    // The neighbour is looked up from the store's own order instead of assuming that a stands
    // directly before b; an index of at least 1 keeps `bIndex - 1` valid.
    ASSERT_GE(bIndex, 1);

    post(Notifications::switchToPreviousTab);
    EXPECT_EQ(store->selectedURL(), store->openTabs().at(bIndex - 1));
    post(Notifications::switchToNextTab);
    EXPECT_EQ(store->selectedURL(), std::optional<QUrl>(b));
    post(Notifications::switchToTabByIndex, {{NotificationUserInfo::index, int(store->openTabs().indexOf(a))}});
    EXPECT_EQ(store->selectedURL(), std::optional<QUrl>(a));
    // A text, a double and a missing index are each ignored, so the selection stays on a. The
    // index is held to the same strict integer type as the group.
    for (const QVariantMap& mistyped : {QVariantMap{{NotificationUserInfo::index, QStringLiteral("1")}},
                                        QVariantMap{{NotificationUserInfo::index, 1.0}}, QVariantMap{}}) {
        post(Notifications::switchToTabByIndex, mistyped);
        EXPECT_EQ(store->selectedURL(), std::optional<QUrl>(a));
    }
    post(Notifications::switchToTabByIndex, {{NotificationUserInfo::index, 99}});
    EXPECT_EQ(store->selectedURL(), std::optional<QUrl>(a)) << "the store ignores an index out of range";

    const QUrl home = QUrl(QStringLiteral("mirelplugin://board?name=Board"));
    // The home page is kept per group. It is set for group 1, the active one here, so the
    // notification opens this page.
    delegate.prefs().setHomePage(home, 1);
    post(Notifications::focusHomePage);
    EXPECT_EQ(store->selectedURL(), std::optional<QUrl>(home));
}

TEST_F(TabGroupCommandsTest, NewNoteAndNewFolderFromTheMenuAndAsNotifications)
{
    const QList<std::pair<const char*, std::function<void()>>> routes{
        {"menu", [this] { menuAction(QStringLiteral("New Note"))->trigger(); }},
        {"notification", [] { post(Notifications::newNote); }},
    };
    for (const auto& [label, route] : routes) {
        delegate.appState().setReadOnly(true);
        // Starts as true so that the check fails if no tab is ever opened. The slot samples the
        // mode at the moment the tabs change, which proves that read-only is lifted before the new
        // note opens and not merely by the end of the command.
        bool readOnlyAtCreation = true;
        // The slot captures locals of this pass by reference. Its context dies with the pass and
        // takes the connection along, so the next route does not call into variables that are
        // gone.
        QObject context;
        QObject::connect(store, &NoteStore::openTabsChanged, &context,
                         [&] { readOnlyAtCreation = delegate.appState().readOnly(); });
        const qsizetype before = QDir(vaultPath()).entryList({QStringLiteral("*.md")}, QDir::Files).size();
        route();
        EXPECT_FALSE(readOnlyAtCreation) << label;
        EXPECT_EQ(QDir(vaultPath()).entryList({QStringLiteral("*.md")}, QDir::Files).size(), before + 1) << label;
        ASSERT_TRUE(store->selectedURL().has_value()) << label;
        EXPECT_TRUE(QFile::exists(store->selectedURL()->toLocalFile())) << label;
    }

    for (const auto& route : std::vector<std::function<void()>>{[this] { menuAction(QStringLiteral("New Folder"))->trigger(); },
                                                               [] { post(Notifications::newFolder); }}) {
        const qsizetype before = QDir(vaultPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
        route();
        EXPECT_EQ(QDir(vaultPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), before + 1);
    }
}

// The notes belong to the vault session, not to the shade: without one the
// commands still reach the store, and only the shade's own parts wait.
TEST_F(TabGroupCommandsTest, WithoutAShadeTheCommandsStillWorkOnTheSessionsStore)
{
    // Takes the shade away after setup, so the commands below have just the store, the setting and
    // the icon to act on.
    delegate.setShadeController(nullptr);
    delegate.appState().setReadOnly(true);
    const qsizetype notesBefore = QDir(vaultPath()).entryList({QStringLiteral("*.md")}, QDir::Files).size();
    post(Notifications::newNote);
    EXPECT_FALSE(delegate.appState().readOnly());
    EXPECT_EQ(QDir(vaultPath()).entryList({QStringLiteral("*.md")}, QDir::Files).size(), notesBefore + 1);

    const qint64 iconBefore = iconKey();
    post(Notifications::switchToTabGroup, {{NotificationUserInfo::groupIndex, 2}});
    EXPECT_EQ(store->activeGroup(), 2);
    EXPECT_EQ(delegate.prefs().activeTabGroup(), 2);
    EXPECT_NE(iconKey(), iconBefore);

    const QUrl last = note(QStringLiteral("last"));
    store->tabs().openTab(last);
    delegate.commands().closeActiveTab();
    EXPECT_FALSE(store->openTabs().contains(last));
    delegate.commands().closeActiveTab(); // nothing left to close and no shade to close
    EXPECT_TRUE(shade->calls.isEmpty());
}

// The state in which Close Tab is chosen with a single tab open, and the calls the fake shade must
// log for it. `open` and `animating` are set on the fake itself, while window mode is set on the
// application state.
struct CloseCase {
    const char* label;
    bool onHomePage;
    bool windowMode;
    bool open;
    bool animating;
    QStringList shadeCalls;
};

TEST_F(TabGroupCommandsTest, CloseTabFromTheMenu)
{
    // The home page is never closed. After any other last tab, window mode is left if it is on;
    // otherwise the shade closes, provided it is open and not sliding. In the remaining rows the
    // tab goes but the shade gets no call.
    const QList<CloseCase> cases{
        {"home page stays", true, false, true, false, {}},
        {"last tab closes the shade", false, false, true, false, {"close"}},
        {"last tab while sliding", false, false, true, true, {}},
        {"last tab, shade closed", false, false, false, false, {}},
        {"last tab in window mode", false, true, true, false, {"window mode off"}},
    };
    const QUrl home = QUrl(QStringLiteral("mirelplugin://board?name=Board"));
    for (const CloseCase& row : cases) {
        store->tabs().closeAllTabs();
        // Clearing the home page matters as much as setting it: a value left by the first row
        // would carry over into the rows about an ordinary last tab.
        delegate.prefs().setHomePage(row.onHomePage ? std::optional<QUrl>(home) : std::nullopt, 1);
        store->tabs().openTab(row.onHomePage ? home : note(QStringLiteral("last")));
        delegate.appState().setIsWindowMode(row.windowMode);
        shade->open = row.open;
        shade->animating = row.animating;
        shade->calls.clear();

        menuAction(QStringLiteral("Close Tab"))->trigger();
        EXPECT_EQ(shade->calls, row.shadeCalls) << row.label;
        EXPECT_EQ(store->openTabs().isEmpty(), !row.onHomePage) << row.label;
    }
    // Two tabs: the selected one closes and nothing else happens.
    store->tabs().openTab(note(QStringLiteral("one")));
    // The tab opened last is the selected one, so "two" closes and "one" remains, which keeps the
    // shade out of it.
    store->tabs().openTab(note(QStringLiteral("two")));
    shade->calls.clear();
    menuAction(QStringLiteral("Close Tab"))->trigger();
    EXPECT_EQ(store->openTabs(), QList<QUrl>{note(QStringLiteral("one"))});
    EXPECT_TRUE(shade->calls.isEmpty());
}

TEST_F(TabGroupCommandsTest, TearOffPostsWithoutAShadeAndFromTheMenu)
{
    delegate.setShadeController(nullptr);
    int posted = 0;
    QObject context;
    // The command only announces the wish, with no payload and no sender, and leaves the work to
    // whoever observes it. That is why it works with no shade set, both when called directly and
    // from the menu.
    NotificationCenter::defaultCenter().addObserver(Notifications::tearOffCurrentNote, &context,
                                                    [&](const QVariantMap& userInfo, QObject* sender) {
        ++posted;
        EXPECT_TRUE(userInfo.isEmpty());
        EXPECT_EQ(sender, nullptr);
    });
    delegate.commands().tearOffCurrentNote();
    EXPECT_EQ(posted, 1);
    QAction* item = menuAction(QStringLiteral("Tear Off as Sticky Note"));
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_EQ(posted, 2);
}

} // namespace

namespace {

// The Alt-Tab switcher as the user drives it: keys sent to the window handle
// pass through the application's event filter before any widget sees them.
class AltTabKeysTest : public TabGroupCommandsTest {
protected:
    AltTabKeysTest()
    {
        // Four visible groups, numbered 0 to 3, fix the limits the tests rely on: digit 4 picks
        // group 3, and 5 is already past the end.
        delegate.prefs().setTabGroupVisibleCount(4);
        window.resize(200, 100);
        // The window must be shown before keys are sent, because its native handle, which receives
        // them, exists only from then on.
        window.show();
    }

    // Through the window system interface, as the platform delivers keys: the
    // application's modifier state follows each event.
    // Answers whether the key reached the window.
    bool press(int key, Qt::KeyboardModifiers modifiers, const QString& text = {})
    {
        // Empties the log first, so the answer is about this press and not an earlier one of the
        // same key. False means that the filter swallowed the key.
        window.keys.clear();
        QTest::sendKeyEvent(QTest::Press, window.windowHandle(), Qt::Key(key), text, modifiers);
        return window.keys.contains(key);
    }
    // The modifiers are already empty in this event, as Alt is no longer held once it is released.
    void releaseAlt() { QTest::sendKeyEvent(QTest::Release, window.windowHandle(), Qt::Key_Alt, QString(), Qt::NoModifier); }
    bool shown() { return delegate.appState().showAltTabSwitcher(); }
    int highlighted() { return delegate.appState().altTabHighlightedGroup(); }

    KeyLogWidget window;
};

TEST_F(AltTabKeysTest, AltTabThroughTheFilterSwitchesOnRelease)
{
    ASSERT_NE(window.windowHandle(), nullptr);
    shade->open = false;
    EXPECT_TRUE(press(Qt::Key_Tab, Qt::AltModifier)) << "with the shade closed the key reaches the window";
    EXPECT_FALSE(shown());

    shade->open = true;
    // Opening the switcher already moves one step: from active group 1 the first Tab highlights 2,
    // the second 3, and Backtab returns to 2. The store stays on 1 until Alt is released.
    EXPECT_FALSE(press(Qt::Key_Tab, Qt::AltModifier));
    EXPECT_TRUE(shown());
    EXPECT_EQ(highlighted(), 2);
    EXPECT_FALSE(press(Qt::Key_Tab, Qt::AltModifier));
    EXPECT_EQ(highlighted(), 3);
    EXPECT_FALSE(press(Qt::Key_Backtab, Qt::AltModifier | Qt::ShiftModifier));
    EXPECT_EQ(highlighted(), 2) << "Backtab counts as Tab";
    EXPECT_TRUE(press(Qt::Key_A, Qt::AltModifier, QStringLiteral("a"))) << "another key passes on";
    EXPECT_TRUE(shown());
    EXPECT_EQ(store->activeGroup(), 1);

    releaseAlt();
    EXPECT_FALSE(shown());
    EXPECT_FALSE(delegate.globalInput().optionKeyIsDown());
    EXPECT_EQ(store->activeGroup(), 2);
    EXPECT_EQ(delegate.prefs().activeTabGroup(), 2);
}

TEST_F(AltTabKeysTest, DigitsPickAtOnceAndEscapeCancels)
{
    shade->open = true;
    EXPECT_FALSE(press(Qt::Key_Tab, Qt::AltModifier));
    // Digits count from 1 and groups from 0, so "4" selects group 3. The switch happens while Alt
    // is still down and closes the switcher, and the next Tab can open it again.
    EXPECT_FALSE(press(Qt::Key_4, Qt::AltModifier, QStringLiteral("4")));
    EXPECT_FALSE(shown());
    EXPECT_EQ(store->activeGroup(), 3);

    EXPECT_FALSE(press(Qt::Key_Tab, Qt::AltModifier));
    // The key code is unknown on purpose, so the text alone could name a group. "5" is past the
    // four visible groups, "+" is no digit, "12" has two characters, and the last is a digit three
    // outside ASCII, which must not pick group 2.
    for (const QString& text : {QStringLiteral("5"), QStringLiteral("+"), QStringLiteral("12"), QStringLiteral("\u0663")})
        EXPECT_TRUE(press(Qt::Key_unknown, Qt::AltModifier, text)) << "not a digit of the switcher: passes on";
    EXPECT_TRUE(shown());
    EXPECT_FALSE(press(Qt::Key_Escape, Qt::AltModifier));
    EXPECT_FALSE(shown());
    // Alt is released after Escape to show that the cancelled highlight is gone and not merely
    // hidden: the release finds nothing to switch to.
    releaseAlt();
    EXPECT_EQ(store->activeGroup(), 3) << "nothing switches after Escape";
}

} // namespace

namespace {

// The delegate with the real shade controller over a temporary vault; each
// pull tab it builds is recorded with the accent it was given.
class TabGroupCommandsOnTheShade : public ::testing::Test {
protected:
    TabGroupCommandsOnTheShade()
    {
        delegate.setSession(PlatformSession::Kind::none, std::nullopt);
        delegate.prefs().setFileTrees({FileTreeConfig::make(QUuid::createUuid(), vault.path(), std::nullopt, false, true)});
        // The factory has to be in place before launch, since launch is what builds the shade.
        delegate.setShadeFactory([this](AppDelegate& owner, const ShadeHooks& hooks) -> std::unique_ptr<ShadeControl> {
            ShadeViewFactories views;
            // Notes the accent and then builds the standard pull tab, so the controller works with
            // the real view and the test only listens in.
            views.pullTab = [this](const PullTabArguments& arguments) {
                tabAccents.append(arguments.accent);
                return ShadeViewFactories::standardPullTab(arguments);
            };
            ShadeOptions options;
            options.session = PlatformSession::Kind::none;
            options.slideDuration = std::chrono::milliseconds(1);
            return std::make_unique<ShadeWindowController>(owner.services(), owner.pageContext(), owner.appState(), owner.imageLoader(),
                                                           owner.prefs(), owner.desktop(), hooks, views, options);
        });
        delegate.applicationDidFinishLaunching();
    }

    NoteStore& store() { return delegate.services().noteStore(); }
    QColor accentOf(qint64 group)
    {
        const PaletteColor colour = delegate.prefs().accentColor(group);
        return QColor::fromRgbF(float(colour.r), float(colour.g), float(colour.b), 1);
    }
    // Searches the main menus in order and returns the first action with the title, or null if
    // there is none. The callers trigger the result unchecked, so the title must match a menu
    // entry.
    QAction* fileMenuAction(const QString& title) const
    {
        for (const std::unique_ptr<QMenu>& menu : delegate.mainMenus()) {
            if (QAction* action = findAction(*menu, title))
                return action;
        }
        return nullptr;
    }

    // Declared before the delegate and so destroyed after it: the folder is still there while the
    // delegate shuts down.
    QTemporaryDir vault;
    AppDelegate delegate{MirelTest::settings(), QStringLiteral("TabGroupCommandsShadeTests")};
    QList<QColor> tabAccents;
};

TEST_F(TabGroupCommandsOnTheShade, ASwitchRebuildsThePullTabOnceInTheNewGroupsColour)
{
    ASSERT_EQ(store().activeGroup(), 0);
    // The rows build on one another, with no reset between them. The group goes from 0 to 3, is
    // chosen again, survives the refused 25 and -2, and returns to 0. Choosing the active group
    // again still rebuilds the pull tab once.
    const struct {
        const char* label;
        QVariant group;
        int expected;
        int rebuilds;
    } cases[] = {
        {"another group", 3, 3, 1},
        {"the active group again", 3, 3, 1},
        {"past the last group", 25, 3, 0},
        {"negative", -2, 3, 0},
        {"back to the first", 0, 0, 1},
    };
    for (const auto& row : cases) {
        // Counted as a difference, because launch may have built a pull tab before the first row.
        const qsizetype before = tabAccents.size();
        const qint64 iconBefore = QApplication::windowIcon().cacheKey();
        NotificationCenter::defaultCenter().post(Notifications::switchToTabGroup,
                                                 {{NotificationUserInfo::groupIndex, row.group}});
        EXPECT_EQ(store().activeGroup(), row.expected) << row.label;
        EXPECT_EQ(delegate.prefs().activeTabGroup(), row.expected) << row.label;
        // Stops the test on a mismatch, so `last()` below is not called on an empty list.
        ASSERT_EQ(tabAccents.size() - before, row.rebuilds) << row.label;
        if (row.rebuilds) {
            EXPECT_EQ(tabAccents.last(), accentOf(row.expected)) << row.label;
        }
        EXPECT_EQ(QApplication::windowIcon().cacheKey() != iconBefore, row.rebuilds > 0) << row.label;
    }
}

TEST_F(TabGroupCommandsOnTheShade, CloseTabInWindowModeAndNewNoteOnDisk)
{
    delegate.appState().setReadOnly(true);
    fileMenuAction(QStringLiteral("New Note"))->trigger();
    EXPECT_FALSE(delegate.appState().readOnly());
    ASSERT_TRUE(store().selectedURL().has_value());
    const QString created = store().selectedURL()->toLocalFile();
    EXPECT_TRUE(QFile::exists(created));
    EXPECT_TRUE(created.startsWith(vault.path()));

    // Leaves no other tab open, so the file opened next is the last one and closing it has to end
    // window mode.
    store().tabs().closeAllTabs();
    const QString path = vault.filePath(QStringLiteral("last.md"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("the last tab");
    file.close();
    store().tabs().openTab(QUrl::fromLocalFile(path));
    // Goes through the real controller instead of setting the flag on the application state, so
    // leaving window mode later undoes a mode that was really entered.
    delegate.shadeController()->setWindowMode(true);
    ASSERT_TRUE(delegate.appState().isWindowMode());
    fileMenuAction(QStringLiteral("Close Tab"))->trigger();
    EXPECT_TRUE(store().openTabs().isEmpty());
    EXPECT_FALSE(delegate.appState().isWindowMode()) << "the last tab closed leaves window mode";
}

} // namespace
