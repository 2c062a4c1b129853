// The tab bar offscreen, over a real note store: what it shows, what clicks,
// closes and menu items do to the store, the settings and the notifications,
// and how it answers drags it did not start.
#include "TabBarWorld.h"

#include "MirelNotes/Shade/RestoreFromMinimizeButton.h"
#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Shade/TabBarDragArea.h"
#include "MirelNotes/Shade/TabBarMenuButton.h"
#include "MirelNotes/Shade/TabCloseButton.h"
#include "MirelNotes/Shade/TabStripLayout.h"
#include "Support/App/ImageDifference.h"
#include "Support/TestEnvironment.h"

#include "MirelNotesCore/Notes/TabAddress.h"

#include "Core/Notes/SaveTestSupport.h"

#include <QApplication>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

class TabBarTest : public ::testing::Test {
protected:
    // The reference holds until the tab closes, after which its item is deleted.
    TabItem& item(const QString& name) const
    {
        TabItem* found = world.bar->item(world.tab(name));
        EXPECT_NE(found, nullptr) << name.toStdString();
        return *found;
    }

    // Sends the enter event directly, as no real pointer moves offscreen. The widget has handled
    // it by the time this returns, so state can be checked on the next line.
    static void hover(QWidget& widget)
    {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(&widget, &enter);
    }

    // Ends what hover() began; until it is called the widget goes on believing the pointer is
    // inside.
    static void unhover(QWidget& widget)
    {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&widget, &leave);
    }

    // The action titled `title` of the menu, or null.
    static QAction* action(QMenu& menu, const QString& title)
    {
        for (QAction* candidate : menu.actions()) {
            if (candidate->text() == title)
                return candidate;
        }
        return nullptr;
    }

    // Flattens a menu into strings that one comparison can check: a separator becomes "-", and a
    // disabled item gets "(off)" after its text, as in "Close Tabs to the Right(off)".
    static QStringList titles(QMenu& menu)
    {
        QStringList result;
        for (QAction* entry : menu.actions())
            result.append(entry->isSeparator() ? QStringLiteral("-") : entry->text() + (entry->isEnabled() ? "" : "(off)"));
        return result;
    }

    TabBarWorld world{QStringLiteral("tabbar.view")};
    // Built after the world, so nothing posted while the world is set up can end up in it.
    PostLog posts;
};

TEST_F(TabBarTest, ItemsFollowTheOpenTabsInOrderWithTheirLooks)
{
    // The two plug-in tabs differ on purpose: "board" is installed and has an icon, "chart" is not
    // and falls back to its title alone.
    world.openTabs({"a", "board", "b", "chart"}, "b");
    TabBar& bar = world.makeBar();
    EXPECT_EQ(world.shownNames(), (QStringList{"Home", "a", "Board", "b", "Chart"}));

    EXPECT_TRUE(item("Home").look().isHome);
    EXPECT_EQ(item("Home").iconColor(), ShadeStyle::secondaryText(true)) << "an inactive home page";
    EXPECT_EQ(item("board").look().icon, QStringLiteral("list.bullet"));
    EXPECT_EQ(item("chart").look().icon, std::nullopt) << "its plug-in is not installed";
    EXPECT_EQ(item("chart").shownTitle(), QStringLiteral("Chart"));
    EXPECT_EQ(item("a").look().icon, std::nullopt);

    for (const QString name : {"Home", "a", "board", "chart"}) {
        EXPECT_FALSE(item(name).look().active) << name.toStdString();
        EXPECT_FALSE(item(name).closeButton().isVisible()) << name.toStdString();
        // Alpha 0 is fully transparent: an inactive tab that is not hovered paints no background
        // of its own.
        EXPECT_EQ(item(name).backgroundColor().alpha(), 0) << name.toStdString();
    }
    EXPECT_TRUE(item("b").look().active);
    EXPECT_TRUE(item("b").closeButton().isVisible()) << "the active tab shows its close button";
    // Compared with a tolerance because a colour stores its alpha as an integer, which cannot hold
    // 0.1 exactly.
    EXPECT_NEAR(item("b").backgroundColor().alphaF(), 0.1, 0.01);
    EXPECT_EQ(item("b").titleFont().weight(), QFont::DemiBold);
    EXPECT_EQ(item("a").titleFont().weight(), QFont::Normal);

    // Left to right after the menu button, the drag area after the last tab.
    int x = bar.menuButton().geometry().right() + 1;
    // QRect::right() is the last pixel inside the rectangle, so the next tab starts one further. A
    // tab at x 30 that is 50 wide ends at 79, and its neighbour must start at 80. Gaps and
    // overlaps both fail.
    for (const TabItem* tab : bar.items()) {
        EXPECT_EQ(tab->x(), x);
        x = tab->geometry().right() + 1;
    }
    // After the loop `x` is the first free pixel behind the last tab, and the drag area takes all
    // from there to the bar's right edge.
    EXPECT_EQ(bar.dragArea().x(), x);
    EXPECT_EQ(bar.dragArea().geometry().right(), bar.width() - 1);
    EXPECT_FALSE(bar.restoreButton().isVisible());
}

TEST_F(TabBarTest, ItemsAreMovedNotRebuiltWhenTheTabsChange)
{
    world.openTabs({"a", "b", "c"}, "a");
    world.makeBar();
    // The address is kept to compare it after the move: a rebuilt item would lose state such as
    // hover or a press in progress.
    TabItem* b = &item("b");
    // The moved tab takes the place of the target, which shifts right: Home, a, b, c becomes Home,
    // c, a, b.
    world.store->tabs().moveTab(world.tab("c"), world.tab("a"));
    EXPECT_EQ(world.shownNames(), (QStringList{"Home", "c", "a", "b"}));
    EXPECT_EQ(&item("b"), b);
    EXPECT_LT(item("c").x(), item("a").x());

    // Opening a tab also selects it, so the looks of two items change: "d" becomes active and "a"
    // stops being so.
    world.store->tabs().openTab(world.tab("d"));
    EXPECT_EQ(world.shownNames(), (QStringList{"Home", "c", "a", "b", "d"}));
    EXPECT_TRUE(item("d").look().active);
    EXPECT_FALSE(item("a").look().active);
}

TEST_F(TabBarTest, HoveringATabShowsItsCloseButton)
{
    // "b" is selected so that the close button of "a" can only appear through hovering.
    world.openTabs({"a", "b"}, "b");
    world.makeBar();
    TabItem& a = item("a");
    hover(a);
    EXPECT_TRUE(a.isHovering());
    EXPECT_TRUE(a.closeButton().isVisible());
    // Fainter than the 0.1 of the active tab, so a hovered tab is not mistaken for the selected
    // one.
    EXPECT_NEAR(a.backgroundColor().alphaF(), 0.04, 0.01);
    // The tab has had no leave event yet. The button keeps a hover state of its own, which comes
    // and goes while the tab remains hovered.
    hover(a.closeButton());
    EXPECT_TRUE(a.closeButton().isHovering());
    unhover(a.closeButton());
    EXPECT_FALSE(a.closeButton().isHovering());
    unhover(a);
    EXPECT_FALSE(a.isHovering());
    EXPECT_FALSE(a.closeButton().isVisible());
    EXPECT_EQ(a.backgroundColor().alpha(), 0);

    TabItem& home = item("Home");
    hover(home);
    EXPECT_TRUE(home.isHovering());
    EXPECT_FALSE(home.closeButton().isVisible()) << "the home page cannot be closed";
}

TEST_F(TabBarTest, AClickSelectsTheTab)
{
    world.openTabs({"a", "b"}, "b");
    world.makeBar();
    QTest::mouseClick(&item("a"), Qt::LeftButton, {}, QPoint(12, 8));
    EXPECT_EQ(world.store->selectedURL(), world.tab("a"));
    EXPECT_TRUE(item("a").look().active);
    EXPECT_FALSE(item("b").look().active);
    QTest::mouseClick(&item("Home"), Qt::LeftButton, {}, QPoint(12, 8));
    EXPECT_EQ(world.store->selectedURL(), world.note("Home"));
    // The active home icon takes the accent colour of workspace 1, where the inactive one has the
    // secondary text colour.
    EXPECT_EQ(item("Home").iconColor(), ShadeStyle::accent(*world.prefs, 1)) << "the active home page";
    EXPECT_TRUE(posts.names.isEmpty());
}

TEST_F(TabBarTest, TheCloseButtonClosesTheTabAndTheSavedListFollows)
{
    world.openTabs({"a", "b", "c"}, "c");
    world.makeBar();
    // A guarded pointer, because the item is destroyed during the test and a plain pointer could
    // not tell.
    QPointer<TabItem> a = &item("a");
    // "a" is not selected, so its close button is hidden until the tab is hovered. "c" below is
    // selected and needs no hover.
    hover(*a);
    QTest::mouseClick(&a->closeButton(), Qt::LeftButton);
    EXPECT_EQ(world.storeNames(), (QStringList{"Home", "b", "c"}));
    EXPECT_EQ(world.shownNames(), world.storeNames());
    // Read right after the click, with no wait between: the saved list is written as part of
    // closing.
    EXPECT_EQ(world.savedOnDisk(), world.storeNames());
    // The item cannot be deleted at once, as its own button is still handling the click. Deferred
    // deletes wait for an event loop, which does not run here, so they are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(a.isNull()) << "a closed tab's item goes";

    QTest::mouseClick(&item("c").closeButton(), Qt::LeftButton);
    EXPECT_EQ(world.storeNames(), (QStringList{"Home", "b"}));
    EXPECT_EQ(world.savedOnDisk(), world.storeNames());
    EXPECT_TRUE(posts.names.isEmpty()) << "tabs remain: the shade stays open";
}

TEST_F(TabBarTest, ClosingTheLastTabClosesTheShadeOnce)
{
    // The home page has no close button, so with one set the last tab could not be closed by
    // clicks.
    world.setHomePage(std::nullopt);
    world.openTabs({"a", "b"}, "a");
    world.makeBar();
    QTest::mouseClick(&item("a").closeButton(), Qt::LeftButton);
    EXPECT_TRUE(posts.names.isEmpty());
    // Closing "a" has moved the selection to "b", whose button therefore shows without a hover.
    QTest::mouseClick(&item("b").closeButton(), Qt::LeftButton);
    EXPECT_TRUE(world.store->openTabs().isEmpty());
    // Compared as a whole list, so a second request to close would fail as surely as none.
    EXPECT_EQ(posts.names, QStringList{QString(Notifications::shadeWindowShouldClose)});
    EXPECT_TRUE(posts.infos.value(0).isEmpty());
    EXPECT_TRUE(world.bar->items().isEmpty());
}

// One row of the table below: the menu to build, the item to trigger in it, and what must hold in
// the world and the log afterwards.
struct MenuCase {
    const char* label;
    const char* tab; // empty: the bar's menu
    const char* title;
    std::function<void(TabBarWorld&, PostLog&)> check;
};

TEST_F(TabBarTest, EveryMenuItemDoesItsJob)
{
    // Makes the check shared by the items that only close tabs: the store and the saved list both
    // hold what is expected, and nothing is posted. The list is captured by value, since the
    // parameter is gone when the check runs.
    const auto tabsAre = [](QStringList expected) {
        return [expected](TabBarWorld& w, PostLog& p) {
            EXPECT_EQ(w.storeNames(), expected);
            EXPECT_EQ(w.savedOnDisk(), expected);
            EXPECT_TRUE(p.names.isEmpty());
        };
    };
    // Every row starts from Home, a, b, c with "b" selected. Closing to the right of "a" leaves
    // Home and a, while the bar's own item counts from the selection and leaves Home, a and b.
    // Closing the others from "b" takes the home page too.
    const QList<MenuCase> cases{
        {"close tab", "a", "Close Tab", tabsAre({"Home", "b", "c"})},
        {"close other tabs", "b", "Close Other Tabs", tabsAre({"b"})},
        {"close tabs to the right", "a", "Close Tabs to the Right", tabsAre({"Home", "a"})},
        {"bar: close tabs to the right of the selection", "", "Close Tabs to the Right", tabsAre({"Home", "a", "b"})},
        {"set as home page", "b", "Set as Workspace Home Page",
         [](TabBarWorld& w, PostLog&) { EXPECT_EQ(w.prefs->homePage(1), w.tab("b")); }},
        {"remove home page", "Home", "Remove Home Page",
         [](TabBarWorld& w, PostLog&) { EXPECT_EQ(w.prefs->homePage(1), std::nullopt); }},
        {"rename", "a", "Rename",
         [](TabBarWorld& w, PostLog& p) {
             // Stops the check here if nothing was posted, because at(0) below needs an entry.
             ASSERT_EQ(p.names, QStringList{QString(Notifications::renameNote)});
             const QVariant url = p.infos.at(0).value(QStringLiteral("url"));
             // The type is checked first because toUrl() also converts a string, so a path posted
             // as text could pass the next line.
             EXPECT_EQ(url.typeId(), QMetaType::QUrl);
             EXPECT_EQ(url.toUrl(), w.tab("a"));
             // Rename only asks for the renaming through the notification; the tabs stay as they
             // were.
             EXPECT_EQ(w.storeNames(), (QStringList{"Home", "a", "b", "c"}));
         }},
        {"show in file manager", "a", "Show in File Manager",
         [](TabBarWorld& w, PostLog&) {
             // The expected request comes from FileRevealer itself, so this checks which file and
             // target were asked for, not how a request is put together.
             EXPECT_EQ(w.reveal.requests,
                       QList<FileRevealer::BusRequest>{FileRevealer::request(w.tab("a"), FileRevealer::Target::item)});
         }},
        {"bar: close all tabs", "", "Close All Tabs",
         [](TabBarWorld& w, PostLog& p) {
             // Unlike the close buttons, this item takes the home page as well, so no tab is left
             // and the shade is asked to close.
             EXPECT_TRUE(w.store->openTabs().isEmpty());
             EXPECT_TRUE(w.savedOnDisk().isEmpty());
             EXPECT_EQ(p.names, QStringList{QString(Notifications::shadeWindowShouldClose)});
         }},
    };
    for (const MenuCase& test : cases) {
        SCOPED_TRACE(test.label);
        // A new world for each row, as most items change the tabs or the home page and the next
        // row counts on the starting state.
        TabBarWorld fresh(QStringLiteral("tabbar.menus"));
        fresh.openTabs({"a", "b", "c"}, "b");
        fresh.makeBar();
        // Created after the bar, so it holds only what the chosen item posts.
        PostLog log;
        // An empty `tab` string starts with its terminator, which reads as false and selects the
        // bar's menu.
        const std::unique_ptr<QMenu> menu =
            *test.tab ? fresh.bar->makeTabMenu(fresh.tab(QString::fromUtf8(test.tab))) : fresh.bar->makeBarMenu();
        QAction* chosen = action(*menu, QString::fromUtf8(test.title));
        ASSERT_NE(chosen, nullptr);
        // trigger() does nothing on a disabled action, which would surface later as a puzzling
        // failure of the check.
        ASSERT_TRUE(chosen->isEnabled());
        chosen->trigger();
        test.check(fresh, log);
    }
}

TEST_F(TabBarTest, MenusShowWhatFitsTheTab)
{
    world.openTabs({"a", "chart", "b"}, "b");
    TabBar& bar = world.makeBar();
    // The home page offers no closing items, and it cannot be set as home page again, so that item
    // is there but off.
    EXPECT_EQ(titles(*bar.makeTabMenu(world.note("Home"))),
              (QStringList{"Remove Home Page", "-", "Set as Workspace Home Page(off)"}));
    // A plug-in page is no file, so renaming and showing in the file manager are left out. "b"
    // stands to its right, which keeps that item on.
    EXPECT_EQ(titles(*bar.makeTabMenu(world.chart)),
              (QStringList{"Close Tab", "Close Other Tabs", "Close Tabs to the Right", "-", "Set as Workspace Home Page"}));
    // "b" is the last tab: nothing lies to its right, so the item stays in its place but is off.
    EXPECT_EQ(titles(*bar.makeTabMenu(world.tab("b"))),
              (QStringList{"Close Tab", "Close Other Tabs", "Close Tabs to the Right(off)", "-",
                           "Set as Workspace Home Page", "-", "Rename", "Show in File Manager"}));
    EXPECT_EQ(titles(*bar.makeBarMenu()), (QStringList{"Close Tabs to the Right(off)", "Close All Tabs"}));
    world.store->tabs().closeAllTabs();
    // Without a selection there is no tab to count from, so the item is missing altogether, not
    // merely off.
    EXPECT_EQ(titles(*bar.makeBarMenu()), QStringList{"Close All Tabs"}) << "no selection";
}

TEST_F(TabBarTest, AClosedTabsMenuChangesNothing)
{
    world.openTabs({"a", "b"}, "b");
    TabBar& bar = world.makeBar();
    // Built while "a" is open and used after it has closed, as happens when a tab goes away under
    // an open menu.
    const std::unique_ptr<QMenu> menu = bar.makeTabMenu(world.tab("a"));
    world.store->tabs().closeTab(world.tab("a"));
    action(*menu, QStringLiteral("Close Tabs to the Right"))->trigger();
    // Taken literally, every remaining tab is an "other" of a tab that is gone; the item must not
    // close them all.
    action(*menu, QStringLiteral("Close Other Tabs"))->trigger();
    EXPECT_TRUE(world.store->openTabs().contains(world.tab("b")));
    EXPECT_TRUE(posts.names.isEmpty());
}

TEST_F(TabBarTest, ClosesRefusedByAFailingSaveLeaveTheTabsAndTheShade)
{
    world.vault.folder(QStringLiteral("locked"));
    world.vault.file(QStringLiteral("locked/n.md"));
    const QUrl locked = world.vault.url(QStringLiteral("locked/n.md"));
    world.openTabs({"a", "b"}, "a");
    // Opened last and so selected, which makes it the note that the edit below goes to.
    world.store->tabs().openTab(locked);
    TabBar& bar = world.makeBar();
    // Made read-only after the note has been created and opened, so that only the later save
    // fails.
    SaveTest::ReadOnlyFolder readOnly(world.vault.path(QStringLiteral("locked")));
    // A process with full rights, such as root, can write despite the folder's mode, and the
    // failure under test would not occur.
    if (!readOnly.applied())
        GTEST_SKIP() << "this system cannot make a folder read-only";
    // From here on there is unsaved text that cannot be written. Closes are refused for as long as
    // that lasts, so the text is not lost.
    world.store->updateContent(QStringLiteral("edited, not yet saved"));
    const QStringList before = world.storeNames();

    QTest::mouseClick(&item("a").closeButton(), Qt::LeftButton);
    EXPECT_EQ(world.storeNames(), before);
    EXPECT_EQ(world.shownNames(), before);
    action(*bar.makeBarMenu(), QStringLiteral("Close All Tabs"))->trigger();
    action(*bar.makeTabMenu(world.tab("b")), QStringLiteral("Close Other Tabs"))->trigger();
    EXPECT_EQ(world.storeNames(), before);
    // The bar must agree with the store after a refusal too: an item removed ahead of the answer
    // would be missing here.
    EXPECT_EQ(world.shownNames(), before);
    EXPECT_EQ(world.store->selectedURL(), locked);
    EXPECT_TRUE(world.store->fileErrorNotice().has_value()) << "the editor says why";
    EXPECT_TRUE(posts.names.isEmpty()) << "the shade stays open over the notice";
    readOnly.release();
}

TEST_F(TabBarTest, TheMenusOpenFromTheButtonAndTheTab)
{
    world.openTabs({"a", "b", "c"}, "b");
    TabBar& bar = world.makeBar();
    QStringList shown;
    // Picks an item of the menu that opens next, as the user would.
    const auto choose = [&shown](const QString& title) {
        // An open menu runs an event loop of its own and holds up the call that opened it. The
        // pick is therefore queued beforehand, and the zero timer fires inside that loop.
        QTimer::singleShot(0, [&shown, title] {
            // With no menu open the lambda leaves `shown` as it was, and the comparison after the
            // click fails.
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            shown = titles(*menu);
            if (QAction* chosen = action(*menu, title))
                menu->setActiveAction(chosen);
            // Return triggers the highlighted item and closes the menu, which lets the click or
            // the context menu event return.
            QTest::keyClick(menu, Qt::Key_Return);
        });
    };
    choose(QStringLiteral("Close Tabs to the Right"));
    QTest::mouseClick(&bar.menuButton(), Qt::LeftButton);
    EXPECT_EQ(shown, (QStringList{"Close Tabs to the Right", "Close All Tabs"}));
    // "b" is selected, so only "c" goes.
    EXPECT_EQ(world.storeNames(), (QStringList{"Home", "a", "b"}));

    choose(QStringLiteral("Close Other Tabs"));
    // The event carries the same point twice, in the tab's coordinates and in the screen's,
    // because a menu is placed on the screen.
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(8, 8), item("a").mapToGlobal(QPoint(8, 8)));
    QCoreApplication::sendEvent(&item("a"), &request);
    EXPECT_EQ(shown.first(), QStringLiteral("Close Tab"));
    // The menu works on the tab it was opened from: "a" stays although "b" was the selected one.
    EXPECT_EQ(world.storeNames(), (QStringList{"a"}));
    EXPECT_TRUE(posts.names.isEmpty());
}

// Each menu is a window of its own: like the toolbar's, it wears the shade's
// scheme, dark on the dark themes (the default) and light on the light ones.
TEST_F(TabBarTest, TheMenusAreDrawnInTheShadesScheme)
{
    world.openTabs({"a", "b"}, "b");
    TabBar& bar = world.makeBar();
    // Dark comes twice, so the switch is tried in both directions and a scheme that sticks after
    // the first change is caught.
    for (const bool dark : {true, false, true}) {
        world.appState.setIsDarkTheme(dark);
        for (const bool barMenu : {true, false}) {
            SCOPED_TRACE(testing::Message() << "dark " << dark << (barMenu ? ", the bar's menu" : ", a tab's menu"));
            const std::unique_ptr<QMenu> menu = barMenu ? bar.makeBarMenu() : bar.makeTabMenu(world.tab("a"));
            // The menu is never shown, so it has to be given its proper size before it is drawn
            // into an image.
            menu->adjustSize();
            const qint64 mean = MirelTest::meanLightness(menu->grab().toImage());
            // A negative mean would pass for dark in the next comparison, so it is ruled out
            // first.
            ASSERT_GE(mean, 0);
            // Lightness runs from 0 to 255, and 128 parts the halves. The background covers most
            // of a menu and decides the mean; the text colour must then lie in the other half.
            EXPECT_EQ(mean < 128, dark) << "mean lightness " << mean;
            EXPECT_EQ(menu->palette().color(QPalette::Text).lightness() > 128, dark);
        }
    }
}

TEST_F(TabBarTest, AForeignDropIsACopyAndChangesNothing)
{
    world.openTabs({"a", "b", "c"}, "a");
    world.makeBar();
    const QStringList before = world.storeNames();
    QMimeData urls;
    // A note of the vault that is not open, so a drop taken for a request to open it would show in
    // the list.
    urls.setUrls({world.tab("d")});
    // The source offers both a move and a copy. Enter, move and drop are separate events with an
    // action each, so the answer is checked at all three.
    QDragEnterEvent enter(QPoint(4, 4), Qt::MoveAction | Qt::CopyAction, &urls, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&item("b"), &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction) << "never a move: the source would delete its file";
    QDragMoveEvent move(QPoint(6, 4), Qt::MoveAction | Qt::CopyAction, &urls, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&item("b"), &move);
    EXPECT_EQ(move.dropAction(), Qt::CopyAction);
    QDropEvent drop(QPointF(6, 4), Qt::MoveAction | Qt::CopyAction, &urls, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&item("b"), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    EXPECT_EQ(world.storeNames(), before) << "no tab opens or moves";
    EXPECT_EQ(world.store->selectedURL(), world.tab("a"));
    // The drag did not begin in this bar, so its controller must not take it for one of its own
    // tabs.
    EXPECT_EQ(world.bar->dragController().draggingURL(), std::nullopt);

    QMimeData text;
    text.setText(QStringLiteral("plain text"));
    QDragEnterEvent textEnter(QPoint(4, 4), Qt::CopyAction, &text, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&item("b"), &textEnter);
    EXPECT_FALSE(textEnter.isAccepted()) << "only drags that carry URLs";
}

TEST_F(TabBarTest, TheHomePageStartsNoDragAndOthersForgetTheirsWhenItEnds)
{
    world.openTabs({"a", "b"}, "a");
    world.makeBar();
    TabItem& home = item("Home");
    QSignalSpy homeDrags(&home, &TabItem::dragStarted);
    const QPoint start(12, 8);
    // Past the distance at which a press turns into a drag: with a distance of 10 the pointer goes
    // from x 12 to x 26.
    const QPoint far = start + QPoint(QApplication::startDragDistance() + 4, 0);
    QTest::mousePress(&home, Qt::LeftButton, {}, start);
    QTest::mouseMove(&home, far);
    QTest::mouseRelease(&home, Qt::LeftButton, {}, far);
    EXPECT_EQ(homeDrags.count(), 0);
    EXPECT_EQ(world.store->selectedURL(), world.tab("a")) << "a press that moved away is no click";

    // Offscreen a drag ends at once, as one dropped outside every window does.
    TabItem& b = item("b");
    QSignalSpy drags(&b, &TabItem::dragStarted);
    // Both spies are in place before the press, since the drag starts and ends within the mouse
    // calls below.
    QSignalSpy states(&world.bar->dragController(), &TabDragController::draggingURLChanged);
    QTest::mousePress(&b, Qt::LeftButton, {}, start);
    QTest::mouseMove(&b, far);
    QTest::mouseRelease(&b, Qt::LeftButton, {}, far);
    EXPECT_EQ(drags.count(), 1);
    // Two changes: set to "b" when the drag starts and emptied when it ends. Asserted, because
    // at(0) below needs the first.
    ASSERT_EQ(states.count(), 2);
    EXPECT_EQ(states.at(0).at(0).value<std::optional<QUrl>>(), world.tab("b"));
    EXPECT_EQ(world.bar->dragController().draggingURL(), std::nullopt) << "cleared when the drag ended";
    EXPECT_FALSE(b.look().dragged);
    // The release that follows a drag is no click either, so "b" does not become the selected tab.
    EXPECT_EQ(world.store->selectedURL(), world.tab("a"));
}

TEST_F(TabBarTest, TitlesComeFromTheTabAddressAndLongOnesElide)
{
    const QString longName(120, QLatin1Char('x'));
    world.vault.file(longName + QStringLiteral(".md"));
    world.openTabs({"a"}, "a");
    // Three addresses that lack a usual part. An empty name falls back to the host, a missing host
    // to the path, and a web address gives its last path part without the extension. Percent
    // escapes are decoded in both of the latter, so "odd%20page" reads "odd page".
    const QUrl unnamed(QStringLiteral("mirelplugin://board?name="));
    const QUrl hostless(QStringLiteral("mirelplugin:///odd%20page"));
    const QUrl web(QStringLiteral("https://example.com/notes/Web%20Page.md"));
    world.store->tabs().openTab(web);
    world.store->tabs().openTab(unnamed);
    world.store->tabs().openTab(hostless);
    world.store->tabs().openTab(world.vault.url(longName + QStringLiteral(".md")));
    TabBar& bar = world.makeBar(500);
    EXPECT_EQ(bar.item(unnamed)->look().title, QStringLiteral("board"));
    EXPECT_EQ(bar.item(unnamed)->look().icon, QStringLiteral("list.bullet"));
    EXPECT_EQ(bar.item(hostless)->look().title, QStringLiteral("odd page"));
    EXPECT_EQ(bar.item(web)->look().title, QStringLiteral("Web Page"));
    EXPECT_EQ(bar.item(web)->look().icon, std::nullopt);
    TabItem& longTab = *bar.item(world.vault.url(longName + QStringLiteral(".md")));
    // The look keeps the full title; only the text drawn in the tab is cut.
    EXPECT_EQ(longTab.look().title, longName);
    EXPECT_TRUE(longTab.shownTitle().endsWith(QStringLiteral("…")));
    EXPECT_LT(longTab.shownTitle().size(), longName.size());
    EXPECT_LE(longTab.geometry().right(), bar.width() - 1);
}

TEST_F(TabBarTest, ANarrowBarKeepsEveryTabAndItsEnds)
{
    world.openTabs({"a", "board", "b", "c", "d", "e"}, "c");
    TabBar& bar = world.makeBar(300);
    bar.setShowRestoreButton(true);
    // The home page and the six tabs opened above.
    ASSERT_EQ(bar.items().size(), 7);
    for (const TabItem* tab : bar.items()) {
        EXPECT_TRUE(tab->isVisible());
        EXPECT_GT(tab->width(), 0);
        // The restore button keeps its place at the right end, so the tabs have to shrink and may
        // not run under it.
        EXPECT_LE(tab->geometry().right(), bar.restoreButton().x() - 1);
    }
    EXPECT_TRUE(bar.restoreButton().isVisible());
    // In a bar 300 px wide the last pixel is 299, and the button ends the margin's width before
    // it.
    EXPECT_EQ(bar.restoreButton().geometry().right(), bar.width() - 1 - TabStripLayout::restoreMargin);
    // The drag area fills exactly what lies between the last tab and the restore button.
    EXPECT_EQ(bar.dragArea().x(), bar.items().last()->geometry().right() + 1);
    EXPECT_EQ(bar.dragArea().geometry().right(), bar.restoreButton().x() - 1);

    world.store->tabs().switchToTab(world.vault.url(QStringLiteral("Home.md")));
    world.vault.file(QStringLiteral("A rather long title for a note.md"));
    world.store->tabs().openTab(world.vault.url(QStringLiteral("A rather long title for a note.md")));
    // A new tab goes to the end, whichever one is selected at the time.
    TabItem& titled = *bar.items().last();
    EXPECT_NE(titled.shownTitle(), titled.look().title) << "elided to fit";
    bar.setShowRestoreButton(false);
    EXPECT_FALSE(bar.restoreButton().isVisible());
    // Hiding the button lays the bar out again, and the drag area takes over the space it had.
    EXPECT_EQ(bar.dragArea().geometry().right(), bar.width() - 1);
}

// The default shade is 900 px wide and its sidebar 200 px with a 12 px divider:
// the tab bar beside them has 688 px. Fourteen tabs there are cut well below
// their titles; what room is left goes to the titles, not to blank space.
TEST_F(TabBarTest, FourteenTabsAtTheDefaultWidthShowTheirTitlesNotBlankSpace)
{
    QStringList names;
    for (int i = 1; i <= 13; ++i) {
        names.append(QStringLiteral("Meeting %1").arg(i));
        world.vault.file(names.last() + QStringLiteral(".md"));
    }
    world.openTabs(names, names.at(6));
    // That is 688 px, or at most 49 px for each of the fourteen tabs.
    TabBar& bar = world.makeBar(900 - 200 - 12);
    ASSERT_EQ(bar.items().size(), 14) << "the home page and thirteen notes";
    // Counts the letters of the title that can be read: "Mee…" counts as 3, and a lone "…" as 0.
    const auto lettersShown = [](const TabItem& tab) {
        QString shown = tab.shownTitle();
        shown.remove(QStringLiteral("…"));
        return shown.size();
    };
    for (const TabItem* tab : bar.items()) {
        ASSERT_LT(tab->width(), tab->sizeHint().width()) << "every tab is cut";
        // Before, 28 px of each tab stayed blank and most titles showed only "…".
        const int wanted = tab->look().active || tab->look().isHome ? 1 : 3;
        EXPECT_GE(lettersShown(*tab), wanted)
            << tab->look().title.toStdString() << " shows only \"" << tab->shownTitle().toStdString() << "\" in "
            << tab->width() << " px";
    }
    // Index 2 is "Meeting 2", behind the home page and "Meeting 1"; the active one is "Meeting 7",
    // at index 7.
    TabItem& inactive = *bar.items().at(2);
    const qsizetype before = lettersShown(inactive);
    hover(inactive);
    EXPECT_LT(lettersShown(inactive), before) << "the close button takes its place back while it shows";
    unhover(inactive);
    EXPECT_EQ(lettersShown(inactive), before);
    EXPECT_TRUE(bar.grab().save(MirelTest::screenshotPath(QStringLiteral("tab-bar-fourteen-tabs"))));
}

// Sixty tabs at the default width are slivers that show no name: the bar's
// menu then lists every tab by name, the selected one checked, and choosing
// one selects it. While the tabs show their names the menu holds its two items.
TEST_F(TabBarTest, TabsTooNarrowForTheirNamesAreListedInTheBarsMenu)
{
    QStringList names;
    for (int i = 1; i <= 59; ++i) {
        names.append(QStringLiteral("Note %1").arg(i));
        world.vault.file(names.last() + QStringLiteral(".md"));
    }
    world.openTabs(names, names.at(30));
    // 688 px for sixty tabs is less than 12 px each.
    TabBar& bar = world.makeBar(900 - 200 - 12);
    ASSERT_EQ(bar.items().size(), 60);
    // Makes sure the tabs really are below the width they need, as the list is expected only then.
    ASSERT_LT(bar.items().at(10)->width(), bar.items().at(10)->minimumWidthHint()) << "slivers";
    const std::unique_ptr<QMenu> menu = bar.makeBarMenu();
    const QStringList shown = titles(*menu);
    const QList<QUrl> tabs = world.store->openTabs();
    // Two items, a separator and sixty names make 63 entries.
    ASSERT_EQ(shown.size(), 2 + 1 + tabs.size()) << shown.join(u'|').toStdString();
    EXPECT_EQ(shown.mid(0, 3), (QStringList{"Close Tabs to the Right", "Close All Tabs", "-"}));
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        // The names start behind the two items and the separator, so tab i is entry 3 + i.
        QAction* entry = menu->actions().at(3 + i);
        EXPECT_EQ(entry->text(), TabAddress::tabName(tabs.at(i))) << i;
        // Checked for every tab, so a second check mark fails as well as a missing one.
        EXPECT_EQ(entry->isChecked(), world.store->selectedURL() == tabs.at(i)) << i;
    }
    QAction* far = action(*menu, QStringLiteral("Note 55"));
    ASSERT_NE(far, nullptr);
    far->trigger();
    EXPECT_EQ(world.store->selectedURL(), std::optional<QUrl>(world.tab(QStringLiteral("Note 55"))));
    EXPECT_TRUE(bar.grab().save(MirelTest::screenshotPath(QStringLiteral("tab-bar-sixty-tabs"))));

    world.openTabs(names.mid(0, 3), names.at(2));
    // Four tabs now share the same 688 px, about 170 px each, which is ample for names as short as
    // "Note 1".
    TabBar& wide = world.makeBar(900 - 200 - 12);
    // The selected "Note 3" is the last tab, so nothing lies to its right and that item is off.
    EXPECT_EQ(titles(*wide.makeBarMenu()), (QStringList{"Close Tabs to the Right(off)", "Close All Tabs"}))
        << "names that show need no list";
}

} // namespace
