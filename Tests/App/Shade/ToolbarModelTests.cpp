/*
 * Checks the toolbar and menu model as plain values: a test fills a Snapshot, hands it to free
 * functions of ToolbarModel and compares the buttons or menu items that come back. The title,
 * minimise, zoom and version checks pass a bare value instead. Items are found by position as well
 * as by content, so the order of the expected lists matters, and switching revision history on
 * puts a button in front and shifts the later indexes by one.
 */
#include "MirelNotes/Shade/ToolbarModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace ToolbarModel;

QStringList icons(const QList<Button>& buttons)
{
    QStringList names;
    for (const Button& button : buttons)
        names.append(button.icon);
    return names;
}

QStringList helpTexts(const QList<Button>& buttons)
{
    QStringList texts;
    for (const Button& button : buttons)
        texts.append(button.helpText);
    return texts;
}

TEST(ToolbarModel, ButtonsFollowTheModesWithTheirKeyTextsInTheLinuxForm)
{
    // The defaults matter here: the modes are off, the sidebar is visible and revision history is
    // off, so the row has eight buttons and starts with the raw mode toggle.
    Snapshot plain;
    EXPECT_EQ(icons(actionButtons(plain)),
              (QStringList{"doc.richtext", "list.number", "pencil", "pin", "arrow.up.right.square",
                           "rectangle.compress.vertical", "macwindow", "chevron.up"}));
    EXPECT_EQ(helpTexts(actionButtons(plain)),
              (QStringList{"Raw Markdown (Super+E)", "Toggle Line Numbers", "Read-Only Mode (Ctrl+E)",
                           "Pin (stay on top)", "Tear Off as Sticky Note", "Minimize (hide toolbar & sidebar)",
                           "Window Mode", QString::fromUtf16(u"Close (\u2191 scroll)")}));

    Snapshot modes;
    modes.rawMode = modes.readOnly = modes.isPinned = modes.isWindowMode = true;
    EXPECT_EQ(icons(actionButtons(modes)),
              (QStringList{"doc.plaintext", "list.number", "pencil.slash", "pin.fill", "arrow.up.right.square",
                           "rectangle.compress.vertical", "arrow.up.and.line.horizontal.and.arrow.down",
                           "chevron.up"}));
    EXPECT_EQ(helpTexts(actionButtons(modes)).mid(0, 4),
              (QStringList{"WYSIWYG Mode (Super+E)", "Toggle Line Numbers", "Enable Editing (Ctrl+E)",
                           "Unpin (allow auto-close)"}));
    EXPECT_EQ(actionButtons(modes).at(6).helpText, QStringLiteral("Back to Shade"));
    // A switched-on mode shows in a button's icon and help text, not in its active flag, so even
    // with four modes on no button is active. The line numbers button stays inactive too, because
    // its raw mode setting is off by default.
    for (const Button& button : actionButtons(modes))
        EXPECT_TRUE(button.enabled && !button.active) << button.icon.toStdString();

    EXPECT_EQ(sidebarToggle(plain), (Button{Action::toggleSidebar, "sidebar.left", "Hide Notes List"}));
    plain.sidebarVisible = false;
    EXPECT_EQ(sidebarToggle(plain).helpText, QStringLiteral("Show Notes List"));
    EXPECT_EQ(title(false), QStringLiteral("Mirel Notes"));
    EXPECT_EQ(title(true), QStringLiteral("Mirel Notes (DEV)"));
}

TEST(ToolbarModel, TheHistoryButtonLeadsOnlyWithHistoryOnAndNeedsAWindow)
{
    Snapshot state;
    state.revisionHistoryEnabled = true;
    // Taken as a copy before canShowRevisionHistory is set, so it keeps the first state: the
    // button is present but disabled.
    const Button history = actionButtons(state).first();
    EXPECT_EQ(history, (Button{Action::revisionHistory, "clock.arrow.circlepath", "Revision History", false, false}));
    state.canShowRevisionHistory = true;
    EXPECT_TRUE(actionButtons(state).first().enabled);
    EXPECT_EQ(actionButtons(state).size(), 9);
    // canShowRevisionHistory is still true here, so the count falling from nine to eight shows
    // that this switch alone decides whether the button exists.
    state.revisionHistoryEnabled = false;
    EXPECT_EQ(actionButtons(state).first().action, Action::toggleRawMode);
    EXPECT_EQ(actionButtons(state).size(), 8);
}

TEST(ToolbarModel, LineNumbersFollowRawThenReadOnlyThenEdit)
{
    struct Case {
        bool raw, readOnly;
        LineNumberSetting expected;
    };
    const std::vector<Case> cases{{false, false, LineNumberSetting::edit},
                                  {false, true, LineNumberSetting::readOnly},
                                  {true, false, LineNumberSetting::raw},
                                  {true, true, LineNumberSetting::raw}};
    for (const Case& c : cases) {
        Snapshot state;
        state.rawMode = c.raw;
        state.readOnly = c.readOnly;
        EXPECT_EQ(lineNumberSetting(state), c.expected) << c.raw << c.readOnly;
        // Runs through all eight combinations of the three settings, so reading the wrong one must
        // fail for some value. For bits = 5 the raw and edit settings are on and read-only is off,
        // so the expected result is true in raw and edit mode and false in read-only mode.
        for (int bits = 0; bits < 8; ++bits) {
            state.lineNumbersInRaw = bits & 1;
            state.lineNumbersInReadOnly = bits & 2;
            state.lineNumbersInEdit = bits & 4;
            const bool expected = c.expected == LineNumberSetting::raw        ? state.lineNumbersInRaw
                                  : c.expected == LineNumberSetting::readOnly ? state.lineNumbersInReadOnly
                                                                              : state.lineNumbersInEdit;
            EXPECT_EQ(lineNumbersShown(state), expected);
            // Index 1 is the line numbers button only while revision history is off, as it is in
            // this Snapshot.
            EXPECT_EQ(actionButtons(state).at(1).active, expected) << "the button's active look";
        }
    }
}

TEST(ToolbarModel, MinimiseRemembersTheSidebar)
{
    // The first value carries the sidebar state that was passed in; the other two are false and
    // true whichever state that was.
    EXPECT_EQ(minimize(true), (MinimizeTransition{true, false, true}));
    EXPECT_EQ(minimize(false), (MinimizeTransition{false, false, true}));
}

TEST(ToolbarModel, TheMenuHasItsTwentyFourItemsInEightSections)
{
    Snapshot state;
    state.appVersion = QStringLiteral("1.4.0");
    const QList<QList<MenuItem>> sections = menuSections(state);
    ASSERT_EQ(sections.size(), 8);
    QList<MenuItem> items;
    for (const QList<MenuItem>& section : sections)
        items += section;
    const std::vector<std::tuple<const char*, const char*, const char*, bool>> expected{
        {"New Note", "square.and.pencil", "Ctrl+N", true},
        {"New Folder", "folder.badge.plus", "Ctrl+Shift+N", true},
        {"Close Tab", "xmark", "Ctrl+W", true},
        {"Hide Sidebar", "sidebar.left", "Ctrl+Alt+S", true},
        {"Raw Markdown", "doc.plaintext", "Super+E", true},
        {"Pin on Top", "pin", "Ctrl+Shift+P", true},
        {"Minimize", "rectangle.compress.vertical", "Ctrl+Shift+M", true},
        {"Window Mode", "macwindow", "", true},
        {"Zoom In", "plus.magnifyingglass", "Ctrl+=", true},
        {"Zoom Out", "minus.magnifyingglass", "Ctrl+-", true},
        {"Actual Size", "1.magnifyingglass", "Ctrl+0", true},
        {"Find & Replace", "magnifyingglass", "Ctrl+F", true},
        {"Bold", "bold", "Ctrl+B", true},
        {"Toggle Checkbox", "checkmark.square", "Ctrl+T", true},
        {"Code Block", "curlybraces", "Ctrl+Shift+K", true},
        {"Theme Picker", "paintpalette", "Ctrl+Alt+T", true},
        {"Preferences\u2026", "gearshape", "Ctrl+,", true},
        {"Check for Updates\u2026", "arrow.down.circle", "", false},
        {"Keyboard Shortcuts", "keyboard", "Ctrl+/", true},
        {"Navigator", "list.bullet", "Ctrl+Alt+O", true},
        {"Show Log", "doc.text", "", true},
        {"Mirel Notes 1.4.0", "info.circle", "", false},
        {"Close Shade", "chevron.up", "", true},
        {"Quit Mirel Notes", "power", "Ctrl+Q", true},
    };
    // Stops the test on a wrong count, since the loop below indexes items by the length of the
    // expected list and would run past the end of a shorter menu.
    ASSERT_EQ(items.size(), qsizetype(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& [title, icon, keys, enabled] = expected[i];
        EXPECT_EQ(items.at(i).title, QString::fromUtf8(title)) << i;
        EXPECT_EQ(items.at(i).icon, QLatin1String(icon)) << title;
        EXPECT_EQ(items.at(i).keyText, QLatin1String(keys)) << title;
        EXPECT_EQ(items.at(i).enabled, enabled) << title;
    }
    // The sizes add up to the 24 items above, so together with the flattened comparison they pin
    // down which section an item falls in.
    const QList<qsizetype> sizes{3, 5, 3, 4, 4, 2, 1, 2};
    for (qsizetype s = 0; s < sections.size(); ++s)
        EXPECT_EQ(sections.at(s).size(), sizes.at(s)) << s;
}

TEST(ToolbarModel, MenuTitlesAndIconsNameTheOtherState)
{
    Snapshot state;
    state.sidebarVisible = false;
    state.rawMode = state.isPinned = state.isWindowMode = true;
    state.canCheckForUpdates = true;
    const QList<MenuItem> view = menuSections(state).at(1);
    EXPECT_EQ(view.at(0).title, QStringLiteral("Show Sidebar"));
    EXPECT_EQ(view.at(1).title, QStringLiteral("WYSIWYG Mode"));
    EXPECT_EQ(view.at(1).icon, QStringLiteral("doc.richtext")) << "the opposite pairing of the toolbar's button";
    EXPECT_EQ(view.at(2).title, QStringLiteral("Unpin"));
    EXPECT_EQ(view.at(2).icon, QStringLiteral("pin.slash"));
    EXPECT_EQ(view.at(4).title, QStringLiteral("Shade Mode"));
    EXPECT_EQ(view.at(4).icon, QStringLiteral("arrow.up.and.line.horizontal.and.arrow.down"));
    // Fifth section, third item: the sections before it hold 3 + 5 + 3 + 4 = 15 items, so this is
    // index 17 of the flat list, the update check that is disabled by default.
    EXPECT_TRUE(menuSections(state).at(4).at(2).enabled) << "an updater enables the check";
}

TEST(ToolbarModel, TheVersionItemNamesTheBuildOrADash)
{
    EXPECT_EQ(versionTitle(QStringLiteral("2.0.1")), QStringLiteral("Mirel Notes 2.0.1"));
    EXPECT_EQ(versionTitle({}), QStringLiteral("Mirel Notes \u2014"));
}

TEST(ToolbarModel, ZoomStepsStayWithinTheLimitsAndFinite)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A step is one unit, limited only in its own direction: 19.5 in gives 20.5, cut to 20, while
    // 25 out gives 24, although that is still above the upper limit. Below the range, -12 out
    // jumps up to -8, but -12 in gives -11. NaN and both infinities count as level 0. The finite
    // values are whole or half numbers, which a double holds exactly, so EXPECT_EQ needs no
    // tolerance.
    const std::vector<std::tuple<double, double, double>> cases{
        // level, zoomed in, zoomed out
        {0, 1, -1},      {19, 20, 18},   {19.5, 20, 18.5}, {20, 20, 19},    {25, 20, 24},
        {-7, -6, -8},    {-7.5, -6.5, -8}, {-8, -7, -8},   {-12, -11, -8},  {nan, 1, -1},
        {inf, 1, -1},    {-inf, 1, -1},
    };
    for (const auto& [level, in, out] : cases) {
        EXPECT_EQ(zoomedIn(level), in) << level;
        EXPECT_EQ(zoomedOut(level), out) << level;
    }
}

} // namespace
