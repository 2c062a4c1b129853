// The shade's toolbar in the content view, driven offscreen as a user would.
#include "ShadeViewFixture.h"

#include "MirelNotes/Shade/GroupDot.h"
#include "MirelNotes/Shade/GroupDotRow.h"
#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Shade/ShadeToolbar.h"
#include "MirelNotes/Shade/ToolbarButton.h"
#include "MirelNotes/Shade/ToolbarMenuButton.h"
#include "MirelNotes/Shade/ToolbarStrip.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotes/Ui/RevisionHistoryOpener.h"
#include "Support/App/ImageDifference.h"
#include "Support/XvfbServer.h"

#include "MirelNotesCore/Settings/WorkspaceConfig.h"

#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

namespace {

// The notifications posted, by name, with their user info's value types.
struct ToolbarPostLog {
    QStringList names;
    // Grows through the whole test: take() empties the names but not this list, so last() is the
    // info of the latest recorded post, even after a take().
    QList<QVariantMap> infos;
    // The context given to each observer. Declared last, it is destroyed before the lists that the
    // handlers write to; as a QObject it also makes the log uncopyable, which keeps the captured
    // this valid.
    QObject context;

    ToolbarPostLog()
    {
        // Only these ten names are recorded. An empty take() therefore says nothing about a
        // notification that is not in the list; add a name here before a test relies on it.
        for (QLatin1String name :
             {Notifications::rawModeToggled, Notifications::tearOffCurrentNote, Notifications::toggleWindowMode,
              Notifications::shadeWindowShouldClose, Notifications::newNote, Notifications::newFolder,
              Notifications::showPreferences, Notifications::switchToTabGroup, Notifications::showNavigator,
              Notifications::showLog}) {
            // The handler receives the info and an object but no name, so each registration
            // captures its own copy of the name.
            NotificationCenter::defaultCenter().addObserver(name, &context, [this, name](const QVariantMap& info, QObject*) {
                names.append(name);
                infos.append(info);
            });
        }
    }
    // Hands over the names and leaves an empty list, so each check sees only the posts since the
    // one before it.
    QStringList take() { return std::exchange(names, {}); }
};

// Opens no window; it counts the calls, so that a click on the history button can be checked by
// itself.
class CountingOpener : public RevisionHistoryOpener {
public:
    void show(NoteStore&, AppState&) override { ++shown; }
    int shown = 0;
};

class ShadeToolbar_ : public ShadeViewFixture {
protected:
    // The registration is made through a static call and would outlast the fixture. The history
    // test registers an opener from its own stack, so the pointer has to be cleared before another
    // test runs.
    ~ShadeToolbar_() override { RevisionHistoryOpener::setRegistered(nullptr); }

    ShadeToolbar& toolbar() const { return view->toolbarContent(); }

    // Finds a button by the icon it shows now. Icons change with the state, as "pin" becomes
    // "pin.fill" once pinned, so a lookup with the new icon also checks the change. On a miss the
    // test is marked failed but goes on with the sidebar toggle, since a reference must be
    // returned; later failures may follow from that one.
    ToolbarButton& button(const char* icon) const
    {
        for (ToolbarButton* shown : toolbar().actionButtons()) {
            if (shown->iconName() == QLatin1String(icon))
                return *shown;
        }
        ADD_FAILURE() << "no button " << icon;
        return toolbar().sidebarToggle();
    }

    // Stores one workspace per name and makes the first ones visible: with five names and visible
    // at 3, indices 0 to 2 are shown and 3 and 4 are hidden. The tests call it before make().
    void setGroups(const QStringList& names, int visible)
    {
        QList<WorkspaceConfig> workspaces;
        for (qsizetype index = 0; index < names.size(); ++index) {
            WorkspaceConfig workspace = WorkspaceConfig::makeDefault(index);
            workspace.name = names.at(index);
            workspace.isVisible = index < visible;
            workspaces.append(workspace);
        }
        prefs->setWorkspaces(workspaces);
    }

    QStringList workspaceNames() const
    {
        QStringList names;
        for (const WorkspaceConfig& workspace : prefs->workspaces())
            names.append(workspace.name);
        return names;
    }

    ToolbarPostLog posts;
};

TEST_F(ShadeToolbar_, EachButtonDoesWhatItsRowSays)
{
    prefs->setRevisionHistoryEnabled(false);
    make();
    EXPECT_TRUE(view->toolbar().isVisible());
    EXPECT_EQ(toolbar().title().text(), QStringLiteral("Mirel Notes"));

    QTest::mouseClick(&toolbar().sidebarToggle(), Qt::LeftButton);
    EXPECT_FALSE(appState.sidebarVisible());
    EXPECT_EQ(toolbar().sidebarToggle().toolTip(), QStringLiteral("Show Notes List"));

    QTest::mouseClick(&button("doc.richtext"), Qt::LeftButton);
    EXPECT_TRUE(appState.rawMode());
    EXPECT_EQ(posts.take(), QStringList{Notifications::rawModeToggled});
    EXPECT_EQ(button("doc.plaintext").toolTip(), QStringLiteral("WYSIWYG Mode (Super+E)"));

    QTest::mouseClick(&button("pencil"), Qt::LeftButton);
    EXPECT_TRUE(appState.readOnly());
    QTest::mouseClick(&button("pin"), Qt::LeftButton);
    EXPECT_TRUE(appState.isPinned());
    EXPECT_EQ(button("pin.fill").toolTip(), QStringLiteral("Unpin (allow auto-close)"));

    QTest::mouseClick(&button("arrow.up.right.square"), Qt::LeftButton);
    QTest::mouseClick(&button("macwindow"), Qt::LeftButton);
    QTest::mouseClick(&button("chevron.up"), Qt::LeftButton);
    // The exact list covers the order of the three clicks, and also that the pencil and pin clicks
    // since the last take() posted none of the watched names.
    EXPECT_EQ(posts.take(), (QStringList{Notifications::tearOffCurrentNote, Notifications::toggleWindowMode,
                                         Notifications::shadeWindowShouldClose}));
    // The earlier posts are still in infos, so this looks at the last one, the request to close,
    // which must carry no user info. The empty test only guards last().
    EXPECT_TRUE(posts.infos.isEmpty() || posts.infos.last().isEmpty());

    // The first click hid the sidebar. It is shown again so that minimizing has something to hide
    // and a true value to remember.
    appState.setSidebarVisible(true);
    QTest::mouseClick(&button("rectangle.compress.vertical"), Qt::LeftButton);
    EXPECT_TRUE(appState.isMinimized());
    EXPECT_FALSE(appState.sidebarVisible());
    EXPECT_TRUE(appState.sidebarVisibleBeforeMinimize);
    settle();
    EXPECT_FALSE(view->toolbar().isVisible()) << "the root view drops the toolbar";
}

TEST_F(ShadeToolbar_, TheLineNumberButtonTogglesTheSettingOfTheMode)
{
    make();
    QSignalSpy raw(prefs.get(), &AppPreferences::lineNumbersInRawChanged);
    QSignalSpy readOnly(prefs.get(), &AppPreferences::lineNumbersInReadOnlyChanged);
    QSignalSpy edit(prefs.get(), &AppPreferences::lineNumbersInEditChanged);
    // The reference is kept across both mode changes, so the toolbar must restyle this button in
    // place and not replace it.
    ToolbarButton& lines = button("list.number");
    QTest::mouseClick(&lines, Qt::LeftButton);
    EXPECT_TRUE(prefs->lineNumbersInEdit());
    EXPECT_TRUE(lines.isActive());
    appState.setReadOnly(true);
    EXPECT_FALSE(lines.isActive()) << "read-only has its own setting";
    QTest::mouseClick(&lines, Qt::LeftButton);
    EXPECT_TRUE(prefs->lineNumbersInReadOnly());
    appState.setRawMode(true);
    EXPECT_FALSE(lines.isActive()) << "raw first, whatever read-only says";
    // On and off again: the raw setting ends where it began, so only the spy's count of 2 shows
    // that both clicks took effect.
    QTest::mouseClick(&lines, Qt::LeftButton);
    QTest::mouseClick(&lines, Qt::LeftButton);
    EXPECT_FALSE(prefs->lineNumbersInRaw());
    EXPECT_EQ(std::make_tuple(raw.count(), readOnly.count(), edit.count()), std::make_tuple(2, 1, 1));
}

TEST_F(ShadeToolbar_, TheHistoryButtonShowsWithHistoryAndWaitsForItsWindow)
{
    prefs->setRevisionHistoryEnabled(false);
    make();
    EXPECT_EQ(toolbar().actionButtons().first()->iconName(), QStringLiteral("doc.richtext"));
    prefs->setRevisionHistoryEnabled(true);
    // Fetched after the setting is turned on, because only then does the history button stand
    // first, ahead of "doc.richtext".
    ToolbarButton& history = *toolbar().actionButtons().first();
    ASSERT_EQ(history.iconName(), QStringLiteral("clock.arrow.circlepath"));
    EXPECT_FALSE(history.isEnabled()) << "no revision-history window yet";
    EXPECT_EQ(history.toolTip(), QStringLiteral("Revision History"));

    CountingOpener opener;
    RevisionHistoryOpener::setRegistered(&opener);
    prefs->setLineNumbersInEdit(false); // any change refreshes the toolbar
    EXPECT_TRUE(history.isEnabled());
    QTest::mouseClick(&history, Qt::LeftButton);
    EXPECT_EQ(opener.shown, 1);
}

TEST_F(ShadeToolbar_, EachMenuItemDoesWhatItsRowSays)
{
    int quits = 0;
    quit = [&quits] { ++quits; };
    make();
    // Builds a new menu for each item, so the item reflects the state left by the one before. The
    // title is compared without its key and with the doubled ampersand undone: "Find &&
    // Replace\tCtrl+F" is found as "Find & Replace". It returns right after triggering, and the
    // menu with its actions is destroyed there.
    const auto trigger = [&](const QString& title) {
        const std::unique_ptr<QMenu> menu = toolbar().menuButton().makeMenu();
        for (QAction* action : menu->actions()) {
            if (action->text().section(QLatin1Char('\t'), 0, 0).replace(QStringLiteral("&&"), QStringLiteral("&")) == title) {
                EXPECT_TRUE(action->isEnabled()) << title.toStdString();
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no item " << title.toStdString();
    };
    trigger(QStringLiteral("New Note"));
    trigger(QStringLiteral("New Folder"));
    // Close Tab also ends in a request to close the shade here, which is why that name stands
    // twice in a row in the expected list.
    trigger(QStringLiteral("Close Tab"));
    trigger(QStringLiteral("Close Shade"));
    trigger(QStringLiteral("Preferences\u2026"));
    trigger(QStringLiteral("Window Mode"));
    trigger(QStringLiteral("Navigator"));
    trigger(QStringLiteral("Show Log"));
    EXPECT_EQ(posts.take(), (QStringList{Notifications::newNote, Notifications::newFolder,
                                         Notifications::shadeWindowShouldClose, Notifications::shadeWindowShouldClose,
                                         Notifications::showPreferences, Notifications::toggleWindowMode,
                                         Notifications::showNavigator, Notifications::showLog}));
    trigger(QStringLiteral("Raw Markdown"));
    EXPECT_TRUE(appState.rawMode());
    EXPECT_EQ(posts.take(), QStringList{Notifications::rawModeToggled});
    trigger(QStringLiteral("Pin on Top"));
    EXPECT_TRUE(appState.isPinned());
    trigger(QStringLiteral("Find & Replace"));
    trigger(QStringLiteral("Theme Picker"));
    trigger(QStringLiteral("Keyboard Shortcuts"));
    EXPECT_TRUE(appState.showFindBar() && appState.showThemePicker() && appState.showKeyboardShortcuts());
    // The three items below are enabled, as trigger() checks, so that nothing happens has to be
    // seen from the outside: no preference changes and no watched notification is posted.
    QSignalSpy settings(prefs.get(), &AppPreferences::changed);
    for (const char* inert : {"Bold", "Toggle Checkbox", "Code Block"})
        trigger(QString::fromLatin1(inert));
    EXPECT_EQ(settings.count(), 0);
    EXPECT_TRUE(posts.take().isEmpty()) << "the three editing items only show their keys";

    // The top level is 20: one step up from 19.5 stops at 20 instead of passing it, and the next
    // step stays there.
    prefs->setZoomLevel(19.5);
    trigger(QStringLiteral("Zoom In"));
    EXPECT_EQ(prefs->zoomLevel(), 20);
    trigger(QStringLiteral("Zoom In"));
    EXPECT_EQ(prefs->zoomLevel(), 20);
    trigger(QStringLiteral("Actual Size"));
    EXPECT_EQ(prefs->zoomLevel(), 0);
    // Arithmetic on NaN gives NaN again, so no step could lead out of such a level. Starting from
    // 0 instead, one step down gives -1.
    prefs->setZoomLevel(std::numeric_limits<double>::quiet_NaN());
    trigger(QStringLiteral("Zoom Out"));
    EXPECT_EQ(prefs->zoomLevel(), -1) << "a level that is not finite counts as 0";

    trigger(QStringLiteral("Minimize"));
    EXPECT_TRUE(appState.isMinimized());
    trigger(QStringLiteral("Quit Mirel Notes"));
    EXPECT_EQ(quits, 1);
}

// The menu is a window of its own: it wears the shade's scheme, dark on the
// dark themes (the default) and light on the light ones.
TEST_F(ShadeToolbar_, TheMenuIsDrawnInTheShadesScheme)
{
    make();
    // Dark comes twice, so the change back from light is checked as well as the first change away
    // from dark.
    for (const bool dark : {true, false, true}) {
        appState.setIsDarkTheme(dark);
        const std::unique_ptr<QMenu> menu = toolbar().menuButton().makeMenu();
        // The menu is never popped up, so it is given its size here before it is drawn into an
        // image.
        menu->adjustSize();
        const qint64 mean = MirelTest::meanLightness(menu->grab().toImage());
        // A negative mean would count as dark in the next check, being below 128, so it is ruled
        // out first.
        ASSERT_GE(mean, 0);
        EXPECT_EQ(mean < 128, dark) << "dark " << dark << ": mean lightness " << mean;
        // The text must contrast with the ground: light text on the dark scheme, dark text on the
        // light one.
        EXPECT_EQ(menu->palette().color(QPalette::Text).lightness() > 128, dark) << dark;
    }
}

TEST_F(ShadeToolbar_, TheMenuShowsKeysAsTextAndDisablesWhatCannotRun)
{
    make();
    const std::unique_ptr<QMenu> menu = toolbar().menuButton().makeMenu();
    QStringList texts;
    int separators = 0;
    for (QAction* action : menu->actions()) {
        separators += action->isSeparator();
        if (!action->isSeparator())
            texts.append(action->text());
        EXPECT_TRUE(action->shortcut().isEmpty()) << "keys are shown, never registered";
    }
    // With the 7 separators this makes 31 actions. Adding or removing a menu item means changing
    // these counts too.
    EXPECT_EQ(texts.size(), 24);
    EXPECT_EQ(separators, 7);
    EXPECT_TRUE(texts.contains(QStringLiteral("Navigator\tCtrl+Alt+O")));
    // contains() compares whole entries, so this passes only if the item has no tab and no key
    // after its title.
    EXPECT_TRUE(texts.contains(QStringLiteral("Show Log")));
    EXPECT_EQ(texts.first(), QStringLiteral("New Note\tCtrl+N"));
    EXPECT_TRUE(texts.contains(QStringLiteral("Zoom In\tCtrl+=")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Raw Markdown\tSuper+E")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Find && Replace\tCtrl+F"))) << "the ampersand is no mnemonic";
    for (QAction* action : menu->actions()) {
        // The trailing space matches a row that goes on after the application's name. "Quit Mirel
        // Notes" starts differently and is not caught, which matters because that item must stay
        // enabled.
        const bool inert = action->text().startsWith(QLatin1String("Mirel Notes ")) ||
                           action->text() == QStringLiteral("Check for Updates\u2026");
        if (inert) {
            EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
        }
    }
    EXPECT_EQ(toolbar().menuButton().toolTip(), QStringLiteral("Menu"));
}

TEST_F(ShadeToolbar_, DotsShowTheVisibleGroupsWithTheActiveOneLarger)
{
    setGroups({QStringLiteral("Home"), QStringLiteral("Work"), QString(), QStringLiteral("Hidden"),
               QStringLiteral("Also hidden")},
              3);
    make();
    const QList<GroupDot*> dots = toolbar().groupDots().dots();
    ASSERT_EQ(dots.size(), 3);
    EXPECT_EQ(dots.at(0)->toolTip(), QStringLiteral("Home"));
    EXPECT_EQ(dots.at(2)->toolTip(), QStringLiteral("Workspace 3")) << "a group without a name";
    // The checks below take dot 1 as the active one, so the test stops here if another group is
    // active.
    ASSERT_EQ(store->activeGroup(), 1);
    EXPECT_TRUE(dots.at(1)->isActive());
    EXPECT_EQ(dots.at(1)->diameter(), 12);
    EXPECT_EQ(dots.at(1)->opacity(), 1);
    EXPECT_EQ(dots.at(0)->diameter(), 8);
    EXPECT_DOUBLE_EQ(dots.at(0)->opacity(), 0.35);

    // Sent by hand, so hovering does not depend on where a real pointer is.
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
    QCoreApplication::sendEvent(dots.at(0), &enter);
    EXPECT_TRUE(dots.at(0)->isHovering());
    // The target is 8 * 1.2 = 9.6; the small margin allows for rounding at the end of the
    // animation.
    EXPECT_TRUE(waitUntil([&] { return dots.at(0)->diameter() > 8 * 1.2 - 1e-9; })) << "grows over 0.15 s";
    EXPECT_NEAR(dots.at(0)->opacity(), 0.7, 1e-9);
    EXPECT_EQ(dots.at(0)->color(), ShadeStyle::groupColor(0, true));
    QCoreApplication::sendEvent(dots.at(1), &enter);
    EXPECT_EQ(dots.at(1)->diameter(), 12) << "the active dot does not grow";
    // The same enter event reaches the active dot, but its colour is the plain one, where the
    // hovered inactive dot above took the other variant.
    EXPECT_EQ(dots.at(1)->color(), ShadeStyle::groupColor(1, false));

    QTest::mouseClick(dots.at(2), Qt::LeftButton);
    ASSERT_EQ(posts.take(), QStringList{Notifications::switchToTabGroup});
    // The stored type is checked as well as the value, since toInt() would also convert a string
    // or a wider integer.
    EXPECT_EQ(posts.infos.last().value(QStringLiteral("groupIndex")).typeId(), QMetaType::Int);
    EXPECT_EQ(posts.infos.last().value(QStringLiteral("groupIndex")).toInt(), 2);
}

TEST_F(ShadeToolbar_, AForeignTextDropIsACopyAndMovesNothing)
{
    setGroups({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, 3);
    make();
    GroupDot& target = *toolbar().groupDots().dots().at(2);
    QMimeData text;
    // Text that reads like a group index, arriving while no drag was started from a dot. It must
    // not be taken for group 0, so the order stays A, B, C.
    text.setText(QStringLiteral("0"));
    // Both actions are offered, so a move would be possible and the dot has to settle on the copy.
    // The drop below is an event of its own and must settle on it again.
    QDragEnterEvent enter(QPoint(4, 4), Qt::MoveAction | Qt::CopyAction, &text, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction) << "never a move: the source would delete the text";
    QDropEvent drop(QPointF(4, 4), Qt::MoveAction | Qt::CopyAction, &text, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&target, &drop);
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    EXPECT_EQ(workspaceNames(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(toolbar().groupDots().draggingGroup(), std::nullopt);
}

// The dots of reordered workspaces keep each workspace's colour.
TEST_F(ShadeToolbar_, DotsKeepTheirWorkspacesColoursAfterAReorder)
{
    setGroups({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, 3);
    make();
    // Each entry is the old index of the group that goes to that position: {2, 0, 1} turns A, B, C
    // into C, A, B. It is set after make(), so the dots on show have to follow.
    prefs->setTabGroupOrder({2, 0, 1});
    const QList<GroupDot*> dots = toolbar().groupDots().dots();
    ASSERT_EQ(dots.size(), 3);
    // The colour goes with the old index and not the position: C, now first, keeps the colour of
    // index 2.
    const QList<int> colourIndices{2, 0, 1};
    for (int position = 0; position < 3; ++position) {
        SCOPED_TRACE(position);
        EXPECT_EQ(dots.at(position)->toolTip(), QStringList({"C", "A", "B"}).at(position));
        EXPECT_EQ(dots.at(position)->color(), ShadeStyle::groupColor(colourIndices.at(position), false));
    }
}

} // namespace
