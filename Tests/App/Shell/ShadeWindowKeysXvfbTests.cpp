// Keys in the shade's window under a desktop's window manager, with real keys:
// Super+Tab and Super+Shift+Tab step through the tabs from a page as they do
// from a note, in window mode Escape is the editor's while it has the keys
// and leaves the mode from anywhere else, the keys typed after the find bar's
// Escape reach the note, and Shift+Tab keeps the keys in the note.
#include "MirelNotes/Shell/AppDelegate.h"

#include "MirelNotes/Shade/ContentView.h"
#include "MirelNotes/Shade/ShadeToolbar.h"
#include "MirelNotes/Shade/ToolbarButton.h"
#include "MirelNotes/Shade/ToolbarModel.h"
#include "MirelNotes/ShadeController/ShadeWindowController.h"
#include "MirelNotes/Ui/AppServices.h"
#include "MirelNotes/Ui/AppState.h"
#include "Support/App/OpenboxSession.h"
#include "Support/App/X11TestClient.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbApp.h"

#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Notes/NoteStoreTabs.h"
#include "MirelNotesCore/Notes/TabAddress.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/WorkspaceOperations.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>

namespace {

// A built-in page, opened as a tab of its own.
struct PageTab {
    const char* name;
    const char* identifier;
    const char* title;
};

void PrintTo(const PageTab& page, std::ostream* out)
{
    *out << page.name;
}

class ShadeKeysOnX11 : public XvfbAppTest {
protected:
    void SetUp() override
    {
        XvfbAppTest::SetUp();
        if (!serverReady())
            return;
        ASSERT_TRUE(server().run(QStringLiteral("setxkbmap"), {QStringLiteral("us")}));
        ASSERT_TRUE(startManagedDesktop(server().displayName(), client, openbox));
        for (const char* name : {"First.md", "Second.md"}) {
            QFile file(QDir(vault.path()).filePath(QLatin1String(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("# Title\n\n- [ ] a task\n");
        }
        delegate = std::make_unique<AppDelegate>(MirelTest::settings(),
                                                 QStringLiteral("pagetabkeys.x11.") + QUuid::createUuid().toString(QUuid::Id128));
        delegate->prefs().setFileTrees({FileTreeConfig::make(QUuid::createUuid(), vault.path(), std::nullopt, false, true)});
        delegate->setSession(PlatformSession::kind(), server().displayName());
        delegate->applicationDidFinishLaunching();
        shade = dynamic_cast<ShadeWindowController*>(delegate->shadeController());
        ASSERT_NE(shade, nullptr);
    }

    void TearDown() override
    {
        if (delegate)
            delegate->applicationWillTerminate();
        delegate.reset();
    }

    NoteStore& store() const { return delegate->services().noteStore(); }
    QUrl note(const QString& name) const { return QUrl::fromLocalFile(QDir(vault.path()).filePath(name)); }
    bool keys(const QString& chord) const { return server().xdotool({QStringLiteral("key"), chord}); }

    bool clickAt(const QWidget& widget, QPoint local) const
    {
        const QPoint at = widget.mapToGlobal(local);
        return server().xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                 QStringLiteral("click"), QStringLiteral("1")});
    }

    QWidget* shownEditor() const
    {
        for (QWidget* widget : shade->window().findChildren<QWidget*>()) {
            if (widget->isVisible() && widget->inherits("EditorTextView"))
                return widget;
        }
        return nullptr;
    }

    // The toolbar's window-mode button, among the buttons it shows now.
    QWidget* windowModeButton() const
    {
        const auto* content = qobject_cast<const ContentView*>(shade->window().content());
        if (!content)
            return nullptr;
        ShadeToolbar& toolbar = content->toolbarContent();
        const QList<ToolbarModel::Button> looks = ToolbarModel::actionButtons(toolbar.actions().snapshot());
        const auto look = std::find_if(looks.begin(), looks.end(), [](const ToolbarModel::Button& button) {
            return button.action == ToolbarModel::Action::toggleWindowMode;
        });
        return look == looks.end() ? nullptr : toolbar.actionButtons().value(look - looks.begin());
    }

    // As a user does: the shade down over the note, a click into the note,
    // then a click on the toolbar's window-mode button. There the window
    // manager's window holds the keys while Qt may name no active window.
    void enterWindowModeFromTheToolbar()
    {
        shade->expandShade(true);
        ASSERT_TRUE(waitUntil([&] { return shade->isOpen() && !shade->isAnimating() && shownEditor(); }));
        ASSERT_TRUE(clickAt(*shownEditor(), shownEditor()->rect().center()));
        ASSERT_TRUE(waitUntil([&] { return focusedClass() == "EditorTextView"; })) << focusedClass().toStdString();
        ASSERT_TRUE(waitUntil([&] { return windowModeButton() && windowModeButton()->isVisible(); }));
        ASSERT_TRUE(clickAt(*windowModeButton(), windowModeButton()->rect().center()));
        AppState& state = delegate->appState();
        ASSERT_TRUE(waitUntil([&] { return state.isWindowMode() && shownEditor() && shade->window().isVisible(); }));
    }

    // Straight after the click on the button, with no click into the note:
    // a first key shows the note has the keyboard (the window manager may
    // still be framing the window: the user presses it again).
    void typeUntilTheNoteTakesKeys()
    {
        const auto probeArrived = [&] { return store().editingContent().endsWith(u'V'); };
        for (int attempt = 0; attempt < 5 && !probeArrived(); ++attempt) {
            ASSERT_TRUE(server().xdotool({QStringLiteral("key"), QStringLiteral("ctrl+End"), QStringLiteral("V")}));
            waitUntil(probeArrived, 1000);
        }
        ASSERT_TRUE(probeArrived()) << store().editingContent().toStdString() << "\nthe keys went to "
                                    << focusedClass().toStdString();
    }

    // The shade window's own focus: in window mode Qt may name no active window.
    QString focusedClass() const
    {
        const QWidget* widget = shade->window().focusWidget();
        return widget ? QString::fromLatin1(widget->metaObject()->className()) : QStringLiteral("nothing");
    }

    QTemporaryDir vault;
    std::unique_ptr<X11TestClient> client;
    std::unique_ptr<OpenboxSession> openbox;
    std::unique_ptr<AppDelegate> delegate;
    ShadeWindowController* shade = nullptr;
};

class PageTabKeysOnX11 : public ShadeKeysOnX11, public testing::WithParamInterface<PageTab> {
protected:
    static QUrl page() { return TabAddress::pluginURL(QLatin1String(GetParam().identifier), QLatin1String(GetParam().title)); }

    // The tab `steps` away from the selected one, wrapping at either end.
    QUrl tabAfter(int steps) const
    {
        const QList<QUrl>& tabs = store().openTabs();
        const qsizetype at = tabs.indexOf(store().selectedURL().value_or(QUrl()));
        return tabs.at((at + steps + tabs.size()) % tabs.size());
    }

    // The page in front, clicked as a user clicks into it before a key.
    void bringPageToFront()
    {
        store().select(page());
        ASSERT_TRUE(waitUntil([&] { return store().selectedURL() == page() && shade->window().isActiveWindow(); }));
        const QWidget* content = shade->window().content();
        ASSERT_TRUE(clickAt(*content, QPoint(content->width() * 3 / 4, content->height() * 3 / 4)));
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() != nullptr; }));
    }
};

TEST_P(PageTabKeysOnX11, SuperTabAndSuperShiftTabStepFromThePage)
{
    shade->expandShade(true);
    ASSERT_TRUE(waitUntil([&] { return shade->isOpen() && !shade->isAnimating(); }));
    for (const QUrl& tab : {note(QStringLiteral("First.md")), page(), note(QStringLiteral("Second.md"))})
        store().tabs().openTab(tab);
    ASSERT_TRUE(store().openTabs().contains(page()));

    const struct {
        const char* chord;
        int steps;
    } strokes[] = {{"super+Tab", 1}, {"super+shift+Tab", -1}};
    for (const auto& stroke : strokes) {
        SCOPED_TRACE(stroke.chord);
        bringPageToFront();
        if (HasFatalFailure())
            return;
        const QUrl expected = tabAfter(stroke.steps);
        ASSERT_TRUE(keys(QLatin1String(stroke.chord)));
        EXPECT_TRUE(waitUntil([&] { return store().selectedURL() == expected; }))
            << "in front: " << store().selectedURL().value_or(QUrl()).toString().toStdString();
    }
}

// In window mode entered from the toolbar's button, as a user enters it, and
// typed into at once, the editor's Escape is the editor's: the window stays,
// and the next key reaches the note. With the keys on a page, Escape still leaves window mode, and the
// shade rolls up.
TEST_F(ShadeKeysOnX11, InWindowModeEscapeIsTheEditorsAndLeavesTheModeFromAPage)
{
    const QUrl recent(WorkspaceOperations::recentNotesPage());
    store().tabs().openTab(recent);
    store().tabs().openTab(note(QStringLiteral("First.md")));
    enterWindowModeFromTheToolbar();
    if (HasFatalFailure())
        return;
    typeUntilTheNoteTakesKeys();
    if (HasFatalFailure())
        return;
    AppState& state = delegate->appState();
    ASSERT_TRUE(server().xdotool({QStringLiteral("key"), QStringLiteral("Escape"), QStringLiteral("W")}));
    EXPECT_TRUE(waitUntil([&] { return store().editingContent().endsWith(QLatin1String("VW")); }))
        << store().editingContent().toStdString();
    EXPECT_TRUE(state.isWindowMode() && shade->window().isVisible()) << "the editor's Escape left window mode";

    store().select(recent);
    const QWidget* content = shade->window().content();
    ASSERT_TRUE(waitUntil([&] { return store().selectedURL() == recent; }));
    ASSERT_TRUE(clickAt(*content, QPoint(content->width() * 3 / 4, content->height() * 3 / 4)));
    ASSERT_TRUE(waitUntil([&] { return !focusedClass().contains(QLatin1String("Edit")); })) << focusedClass().toStdString();
    ASSERT_TRUE(keys(QStringLiteral("Escape")));
    EXPECT_TRUE(waitUntil([&] { return !state.isWindowMode() && !shade->isOpen(); })) << "Escape on a page left window mode";
}

// In window mode, the find bar opened, a word sought and the bar closed with
// Escape: the words typed next reach the note, round after round.
TEST_F(ShadeKeysOnX11, InWindowModeTheWordsTypedAfterTheFindBarsEscapeReachTheNote)
{
    store().tabs().openTab(note(QStringLiteral("First.md")));
    enterWindowModeFromTheToolbar();
    if (HasFatalFailure())
        return;
    typeUntilTheNoteTakesKeys();
    if (HasFatalFailure())
        return;
    AppState& state = delegate->appState();
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        ASSERT_TRUE(keys(QStringLiteral("ctrl+f")));
        ASSERT_TRUE(waitUntil([&] { return state.showFindBar() && focusedClass() == "FindSearchField"; }))
            << focusedClass().toStdString();
        ASSERT_TRUE(server().xdotool({QStringLiteral("type"), QStringLiteral("task")}));
        ASSERT_TRUE(server().xdotool({QStringLiteral("key"), QStringLiteral("Escape"), QStringLiteral("ctrl+End")}));
        ASSERT_TRUE(server().xdotool({QStringLiteral("type"), QStringLiteral(" kept")}));
        EXPECT_TRUE(waitUntil([&] { return store().editingContent().count(QLatin1String(" kept")) == round; }))
            << store().editingContent().toStdString() << "\nthe keys went to " << focusedClass().toStdString();
        EXPECT_FALSE(state.showFindBar());
    }
    EXPECT_TRUE(state.isWindowMode()) << "the find bar's Escape left window mode";
}

// A new note from Ctrl+N, its title and a line typed, then Shift+Tab: a list
// item steps out a level; any other line stays as it is, and the keys stay
// in the note, so the next character lands after the line.
struct ShiftTabLine {
    const char* name;
    const char* typed;
    const char* after; // the line once Shift+Tab and "Z" went to it
};

void PrintTo(const ShiftTabLine& line, std::ostream* out)
{
    *out << line.name;
}

class ShiftTabKeysOnX11 : public ShadeKeysOnX11, public testing::WithParamInterface<ShiftTabLine> {};

TEST_P(ShiftTabKeysOnX11, ShiftTabLeavesTheKeysInTheNote)
{
    // The user has clicked into a note of the shade, then asks for a new one.
    store().tabs().openTab(note(QStringLiteral("First.md")));
    shade->expandShade(true);
    ASSERT_TRUE(waitUntil([&] { return shade->isOpen() && !shade->isAnimating() && shownEditor(); }));
    ASSERT_TRUE(clickAt(*shownEditor(), shownEditor()->rect().center()));
    ASSERT_TRUE(waitUntil([&] { return focusedClass() == "EditorTextView"; })) << focusedClass().toStdString();
    const std::optional<QUrl> before = store().selectedURL();
    ASSERT_TRUE(keys(QStringLiteral("ctrl+n")));
    ASSERT_TRUE(waitUntil([&] { return store().selectedURL() != before && focusedClass() == "EditorTextView"; }))
        << focusedClass().toStdString();
    ASSERT_TRUE(server().xdotool({QStringLiteral("type"), QStringLiteral("Shopping")}));
    ASSERT_TRUE(keys(QStringLiteral("Return")));
    ASSERT_TRUE(server().xdotool({QStringLiteral("type"), QLatin1String(GetParam().typed)}));
    const auto hasLine = [&](const QString& line) { return store().editingContent().split(u'\n').contains(line); };
    ASSERT_TRUE(waitUntil([&] { return hasLine(QLatin1String(GetParam().typed)); })) << store().editingContent().toStdString();
    ASSERT_TRUE(server().xdotool({QStringLiteral("key"), QStringLiteral("shift+Tab"), QStringLiteral("Z")}));
    const QString expected = QLatin1String(GetParam().after);
    EXPECT_TRUE(waitUntil([&] { return hasLine(expected); }))
        << store().editingContent().toStdString() << "\nthe keys went to " << focusedClass().toStdString();
    EXPECT_EQ(focusedClass(), "EditorTextView");
}

INSTANTIATE_TEST_SUITE_P(EveryLine, ShiftTabKeysOnX11,
                         testing::Values(ShiftTabLine{"PlainLine", "plain line", "plain lineZ"},
                                         ShiftTabLine{"NestedListItem", "    - item", "  - itemZ"}),
                         [](const testing::TestParamInfo<ShiftTabLine>& line) { return std::string(line.param.name); });

INSTANTIATE_TEST_SUITE_P(
    EveryPage, PageTabKeysOnX11,
    testing::Values(PageTab{"RecentNotes", "builtin.recent", "Recent Notes"}, PageTab{"Tasks", "builtin.tasks", "Tasks"},
                    PageTab{"CardBoard", "builtin.kanban", "Kanban Board"}),
    [](const testing::TestParamInfo<PageTab>& page) { return std::string(page.param.name); });

} // namespace
