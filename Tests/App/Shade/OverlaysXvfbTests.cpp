// The shade's overlays in its real window on a private X server, driven with
// real keys and clicks, where keyboard focus decides who gets them.
#include "MirelNotes/Shade/AltTabSwitcherOverlay.h"
#include "MirelNotes/Shade/ContentPaneHost.h"
#include "MirelNotes/Shade/ContentView.h"
#include "MirelNotes/Shade/KeyboardShortcutsOverlay.h"
#include "MirelNotes/Shade/ShadeOverlays.h"
#include "MirelNotes/Ui/ThemePickerGeometry.h"
#include "MirelNotes/Ui/ThemePickerContainerView.h"
#include "MirelNotes/Ui/ThemePickerPanel.h"
#include "MirelNotes/Ui/AppState.h"
#include "Support/App/ShadeRig.h"
#include "Support/App/X11TestClient.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbApp.h"

#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Notes/TabAddress.h"
#include "MirelNotesCore/Plugins/BuiltinPlugins.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/WorkspaceConfig.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Each test calls open() first, which builds the shade from the prefs set up so far and fills
// content, then usually openPicker(). Input goes through the X server and is handled later by the
// event loop, so a key or click is followed by waitUntil on the state it should change, not by a
// direct check.
class OverlaysOnX11 : public XvfbAppTest, protected ShadeRig<QTemporaryDir> {
protected:
    void SetUp() override
    {
        XvfbAppTest::SetUp();
        // The rest of the setup needs a running server: the client is built from its display name.
        if (!serverReady())
            return;
        makePrefs(QStringLiteral("overlays.x11."));
        // The arrow tests count from this row. Down from Nord gives gruvboxDark and then
        // gruvboxLight, Up gives catppuccinLatte, so another starting theme would change what they
        // expect.
        prefs->setTheme(Theme::nord);
        client = std::make_unique<X11TestClient>(server().displayName());
    }

    // Must run before openPicker(), which reads content. The checks are EXPECT because an ASSERT
    // returns without a value, which a function returning a reference cannot do.
    ContentView& open()
    {
        ShadeOptions options;
        options.slideDuration = 60ms;
        options.session = PlatformSession::kind();
        makeShade(options);
        controller->expandShade(true);
        // Both conditions are needed: clicks are aimed by mapping widget points to the screen, and
        // a window that is still sliding would have moved on by the time the click lands.
        EXPECT_TRUE(waitUntil([&] { return controller->isOpen() && !controller->isAnimating(); }));
        // Keys sent by xdotool go to the window that has the focus, so none may be sent before the
        // shade is active.
        EXPECT_TRUE(waitUntil([&] { return controller->window().isActiveWindow(); }));
        content = qobject_cast<ContentView*>(controller->window().content());
        EXPECT_NE(content, nullptr);
        return *content;
    }

    // Sets the state flag directly, without a chord. The overlay is read right after that, so it
    // has to exist as soon as the flag is set; only the focus is waited for. Tests that close the
    // picker take the panel from a new call.
    ThemePickerPanel& openPicker()
    {
        appState.setShowThemePicker(true);
        ThemePickerContainerView* picker = content->overlays().themePicker();
        EXPECT_NE(picker, nullptr);
        EXPECT_TRUE(waitUntil([&] { return picker->panel().searchField().hasFocus(); }))
            << "the search field takes the keys";
        return picker->panel();
    }

    bool key(const char* name) const { return server().xdotool({QStringLiteral("key"), QString::fromLatin1(name)}); }
    bool type(const char* text) const { return server().xdotool({QStringLiteral("type"), QString::fromLatin1(text)}); }
    // The point is in the widget's own coordinates. A repeat of 2 sends two left clicks 50 ms
    // apart, well within Qt's default double-click interval.
    bool click(const QWidget& widget, QPoint at, int repeat = 1) const
    {
        const QPoint global = widget.mapToGlobal(at);
        return server().xdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
                                 QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(repeat),
                                 QStringLiteral("--delay"), QStringLiteral("50"), QStringLiteral("1")});
    }
    // visualRect is in viewport coordinates, so the result must be clicked on list.viewport(), not
    // on the list. A row scrolled out of view gives a point outside the viewport.
    static QPoint rowCentre(const QListView& list, int row)
    {
        return list.visualRect(list.model()->index(row, 0)).center();
    }
    // Lets pending paints run, then cuts the shade's frame out of a grab of the whole screen, so
    // the picture shows what the server shows. Nothing is compared with it.
    void screenshot(const char* name) const
    {
        QApplication::processEvents();
        client->grabScreen()
            .copy(controller->window().frameGeometry())
            .save(MirelTest::screenshotPath(QString::fromLatin1(name)));
    }

    std::unique_ptr<X11TestClient> client;
    ContentView* content = nullptr;
};

TEST_F(OverlaysOnX11, OpeningSelectsAndShowsTheCurrentThemeWithTheFieldFocused)
{
    prefs->setTheme(Theme::chromaticLight); // the last row, below the list's fold
    open();
    ThemePickerPanel& panel = openPicker();
    QListView& list = panel.list();
    // The row is looked up in the model, so the test holds when themes are added before this one.
    const int row = int(panel.model().rows().indexOf(Theme::chromaticLight));
    EXPECT_EQ(list.currentIndex().row(), row);
    // Qt keeps the current index and the selection apart: a row can be current without being
    // highlighted, so both are checked. The empty index stands for the list's root.
    EXPECT_TRUE(list.selectionModel()->isRowSelected(row, {}));
    // contains() wants the whole row inside the viewport; a row cut off at the edge does not pass.
    EXPECT_TRUE(waitUntil([&] { return list.viewport()->rect().contains(list.visualRect(list.currentIndex())); }))
        << "scrolled into view";
    EXPECT_EQ(list.visualRect(list.currentIndex()).width(), list.viewport()->width()) << "rows span the list";
    EXPECT_TRUE(panel.searchField().text().isEmpty());
}

TEST_F(OverlaysOnX11, ArrowsPreviewEachThemeAndReturnKeepsTheLast)
{
    open();
    ThemePickerPanel& panel = openPicker();
    // Both spies start after the picker has opened, so they count the same stretch of time and
    // nothing that opening may write.
    QSignalSpy themes(prefs.get(), &AppPreferences::themeChanged);
    QSignalSpy settings(prefs.get(), &AppPreferences::changed);
    ASSERT_TRUE(key("Down"));
    // Waiting after each key pins down every step. The test ends on gruvboxDark, which is also
    // where the first Down leads, so a check at the end alone could not tell the steps apart.
    ASSERT_TRUE(waitUntil([&] { return prefs->theme() == Theme::gruvboxDark; }));
    ASSERT_TRUE(key("Down"));
    ASSERT_TRUE(waitUntil([&] { return prefs->theme() == Theme::gruvboxLight; }));
    ASSERT_TRUE(key("Up"));
    ASSERT_TRUE(waitUntil([&] { return prefs->theme() == Theme::gruvboxDark; }));
    EXPECT_EQ(themes.count(), 3) << "each step writes its theme at once";
    EXPECT_EQ(panel.list().currentIndex().row(), int(panel.model().rows().indexOf(Theme::gruvboxDark)));
    ASSERT_TRUE(key("Return"));
    ASSERT_TRUE(waitUntil([&] { return !appState.showThemePicker(); }));
    EXPECT_EQ(prefs->theme(), Theme::gruvboxDark);
    EXPECT_EQ(settings.count(), themes.count()) << "the picker writes only the theme";
}

TEST_F(OverlaysOnX11, EnterAndADoubleClickConfirmToo)
{
    open();
    openPicker();
    ASSERT_TRUE(key("Up"));
    // No wait is needed after Up: the server delivers keys in order, so Enter confirms the row
    // that Up moved to.
    ASSERT_TRUE(key("KP_Enter"));
    ASSERT_TRUE(waitUntil([&] { return !appState.showThemePicker(); }));
    EXPECT_EQ(prefs->theme(), Theme::catppuccinLatte);

    ThemePickerPanel& panel = openPicker();
    EXPECT_EQ(panel.model().selectedTheme(), Theme::catppuccinLatte);
    QListView& list = panel.list();
    // Row 1 has to be in view to be clicked, and the reopened list may be scrolled to its selected
    // row.
    list.scrollToTop();
    ASSERT_TRUE(click(*list.viewport(), rowCentre(list, 1), 2));
    ASSERT_TRUE(waitUntil([&] { return !appState.showThemePicker(); }));
    EXPECT_EQ(prefs->theme(), Theme::light);
}

TEST_F(OverlaysOnX11, EscapeAndAPressOutsideCloseKeepingThePreview)
{
    open();
    openPicker();
    ASSERT_TRUE(key("Down"));
    ASSERT_TRUE(waitUntil([&] { return prefs->theme() == Theme::gruvboxDark; }));
    ASSERT_TRUE(key("Escape"));
    ASSERT_TRUE(waitUntil([&] { return !appState.showThemePicker(); }));
    // The theme was Nord when the picker opened; Escape leaves the previewed one in place.
    EXPECT_EQ(prefs->theme(), Theme::gruvboxDark) << "nothing is restored";

    ThemePickerPanel& panel = openPicker();
    // A press on the separator must choose no theme: the Down that follows still steps from
    // gruvboxDark to gruvboxLight.
    ASSERT_TRUE(click(panel, ThemePickerGeometry::separatorRect(panel.size()).center()));
    // This key also orders the check below: once its theme has arrived, the press before it has
    // been handled, and a picker closed by that press would not have taken the key.
    ASSERT_TRUE(key("Down"));
    ASSERT_TRUE(waitUntil([&] { return prefs->theme() == Theme::gruvboxLight; }));
    EXPECT_TRUE(appState.showThemePicker()) << "a press inside the panel keeps it open";
    // Near the bottom left corner of the content, clear of the panel.
    ASSERT_TRUE(click(*content, QPoint(20, content->height() - 40)));
    ASSERT_TRUE(waitUntil([&] { return !appState.showThemePicker(); }));
    EXPECT_EQ(prefs->theme(), Theme::gruvboxLight);
}

TEST_F(OverlaysOnX11, TypingOnTheListContinuesTheSearch)
{
    open();
    ThemePickerPanel& panel = openPicker();
    QListView& list = panel.list();
    // Clicking the row that is already current moves the focus to the list and leaves the theme at
    // Nord, so the next Down gives gruvboxDark.
    ASSERT_TRUE(click(*list.viewport(), rowCentre(list, list.currentIndex().row())));
    ASSERT_TRUE(waitUntil([&] { return list.hasFocus(); }));
    ASSERT_TRUE(key("Down"));
    ASSERT_TRUE(waitUntil([&] { return prefs->theme() == Theme::gruvboxDark; })) << "the list takes the arrows";
    // The list has the focus when the first letter arrives. The text must be exactly "pine", so
    // the letter that moves the focus may not be lost or entered twice.
    ASSERT_TRUE(type("pine"));
    ASSERT_TRUE(waitUntil([&] { return panel.searchField().text() == QStringLiteral("pine"); }));
    EXPECT_TRUE(panel.searchField().hasFocus());
    EXPECT_EQ(panel.model().rows(), QList<Theme>{Theme::rosePine});
    // The preview of the filtered row 0 is written once the keys are handled.
    EXPECT_TRUE(waitUntil([&] { return prefs->theme() == Theme::rosePine; })) << "row 0 after filtering is previewed";
    screenshot("theme-picker-filtered");
}

TEST_F(OverlaysOnX11, AnEmptyListIgnoresArrowsAndReturnAndAReopenedPickerStartsClean)
{
    open();
    ThemePickerPanel& panel = openPicker();
    ASSERT_TRUE(type("zzz"));
    ASSERT_TRUE(waitUntil([&] { return panel.searchField().text() == QStringLiteral("zzz"); }));
    // "z" matched "Solarized" on the way: its preview is written once the keys are handled.
    ASSERT_TRUE(waitUntil([&] { return prefs->theme() == Theme::solarizedDark; }));
    ASSERT_TRUE(panel.model().rows().isEmpty());
    // Started only now, after the late solarizedDark preview has landed. An earlier spy would
    // count that write and the zero expected below would fail.
    QSignalSpy themes(prefs.get(), &AppPreferences::themeChanged);
    ASSERT_TRUE(key("Down"));
    ASSERT_TRUE(key("Up"));
    ASSERT_TRUE(key("Return"));
    // A marker: keys are handled in order, so once the field reads "zzzq" the Down, Up and Return
    // before it have been handled too, and the checks that nothing happened mean something.
    ASSERT_TRUE(type("q"));
    ASSERT_TRUE(waitUntil([&] { return panel.searchField().text() == QStringLiteral("zzzq"); }));
    EXPECT_TRUE(appState.showThemePicker()) << "Return with no rows keeps the picker open";
    EXPECT_EQ(themes.count(), 0);
    ASSERT_TRUE(key("Escape"));
    ASSERT_TRUE(waitUntil([&] { return !appState.showThemePicker(); }));

    ThemePickerPanel& again = openPicker();
    EXPECT_TRUE(again.searchField().text().isEmpty());
    EXPECT_EQ(again.model().rows().size(), qsizetype(themeCases().size()));
    // That is solarizedDark, the preview left by the first "z", which neither the empty list nor
    // Escape took back.
    EXPECT_EQ(again.model().selectedTheme(), prefs->theme());
}

// Ctrl+Alt+T and Ctrl+/ open the theme picker and the shortcut sheet from a
// plug-in page as from the editor: one chord, one meaning on every page.
TEST_F(OverlaysOnX11, TheThemePickerAndShortcutSheetChordsWorkOnAPluginPageAsInTheEditor)
{
    // The note is on disk before the shade opens, so the editor's tab has a real file to load.
    QFile note(QDir(vault.path()).filePath(QStringLiteral("Note.md")));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("# Note\n\ntext\n");
    note.close();
    open();
    NoteStore& store = services->noteStore();
    const struct {
        const char* label;
        QUrl tab;
        bool editor;
    } pages[] = {
        {"the editor", QUrl::fromLocalFile(note.fileName()), true},
        {"a plug-in page", TabAddress::pluginURL(BuiltinPlugins::dailyNotes().id, QStringLiteral("Daily Notes")),
            false},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.label);
        store.tabs().openTab(page.tab);
        // currentWidget() is clicked next, so the pane must have switched first; otherwise the
        // click would go to the page before.
        ASSERT_TRUE(waitUntil([&] { return content->contentPane().showsEditor() == page.editor; }));
        ASSERT_TRUE(click(*content->contentPane().currentWidget(), QPoint(40, 120))); // the page takes the keys
        ASSERT_TRUE(waitUntil([&] { return controller->window().isActiveWindow(); }));
        ASSERT_TRUE(key("ctrl+alt+t"));
        ASSERT_TRUE(waitUntil([&] { return appState.showThemePicker(); })) << "Ctrl+Alt+T opens the theme picker";
        ASSERT_TRUE(waitUntil([&] {
            // Fetched anew on each poll, since it may be null until the overlay exists.
            const ThemePickerContainerView* picker = content->overlays().themePicker();
            return picker && picker->panel().searchField().hasFocus();
        })) << "its field takes the keys";
        ASSERT_TRUE(key("ctrl+alt+t"));
        ASSERT_TRUE(waitUntil([&] { return !appState.showThemePicker(); })) << "and the chord closes it from there";
        // The page gets the focus back, so the sheet's chord is tried from the page as well and
        // not from wherever closing the picker left the focus.
        ASSERT_TRUE(click(*content->contentPane().currentWidget(), QPoint(40, 120)));
        ASSERT_TRUE(key("ctrl+slash"));
        ASSERT_TRUE(waitUntil([&] { return appState.showKeyboardShortcuts(); })) << "Ctrl+/ opens the shortcut sheet";
        ASSERT_TRUE(key("ctrl+slash"));
        ASSERT_TRUE(waitUntil([&] { return !appState.showKeyboardShortcuts(); })) << "and closes it";
    }
}

TEST_F(OverlaysOnX11, ScreenshotsOfTheShortcutsSheetAndTheSwitcher)
{
    QList<WorkspaceConfig> workspaces;
    // Five groups, one of them without a name, so the switcher's picture also shows how an unnamed
    // group is drawn.
    for (const char* name : {"Personal", "Work", "", "Reading", "Archive"}) {
        WorkspaceConfig workspace = WorkspaceConfig::makeDefault(workspaces.size());
        workspace.name = QString::fromLatin1(name);
        workspaces.append(workspace);
    }
    prefs->setWorkspaces(workspaces);
    open();
    // The dark flag and the theme are set separately in this test: Nord from the setup goes with
    // true, and the light theme below with false.
    appState.setIsDarkTheme(true);
    appState.setShowKeyboardShortcuts(true);
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(content->overlays().shortcuts()->graphicsEffect());
    ASSERT_NE(fade, nullptr);
    // A picture taken during the fade would show a half-transparent sheet.
    ASSERT_TRUE(waitUntil([&] { return fade->opacity() >= 1; })) << "faded in";
    screenshot("shortcuts-dark");
    prefs->setTheme(Theme::light);
    appState.setIsDarkTheme(false);
    screenshot("shortcuts-light");
    // The QPointer turns null when the sheet is destroyed, so the wait below ends only when it is
    // gone and cannot appear in the switcher's picture.
    const QPointer<KeyboardShortcutsOverlay> sheet = content->overlays().shortcuts();
    appState.setShowKeyboardShortcuts(false);
    ASSERT_TRUE(waitUntil([&] { return sheet.isNull(); }));

    // The highlight is set before the switcher is shown, so it is there from the first paint.
    appState.setAltTabHighlightedGroup(1);
    appState.setShowAltTabSwitcher(true);
    ASSERT_EQ(content->overlays().switcher()->cards().size(), 5);
    screenshot("group-switcher");
}

} // namespace
