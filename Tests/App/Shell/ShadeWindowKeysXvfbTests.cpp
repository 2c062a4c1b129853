// Keys in the shade's window under a desktop's window manager, with real keys:
// Super+Tab and Super+Shift+Tab step through the tabs from a page as they do
// from a note, and in window mode Escape is the editor's while it has the
// keys and leaves the mode from anywhere else.
#include "MirelNotes/Shell/AppDelegate.h"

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
        client = std::make_unique<X11TestClient>(server().displayName());
        openbox = std::make_unique<OpenboxSession>(server().displayName(), *client);
        ASSERT_TRUE(openbox->isManaging());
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

// In window mode entered from the menu, as in the shade, the editor's Escape
// is the editor's: the window stays, and the next key reaches the note. With
// the keys on a page, Escape still leaves window mode, and the shade rolls up.
// (Entered from the toolbar's button, the toolbar's own key test holds the
// editor's Escape.)
TEST_F(ShadeKeysOnX11, InWindowModeEscapeIsTheEditorsAndLeavesTheModeFromAPage)
{
    shade->expandShade(true);
    ASSERT_TRUE(waitUntil([&] { return shade->isOpen() && !shade->isAnimating(); }));
    const QUrl recent(WorkspaceOperations::recentNotesPage());
    store().tabs().openTab(recent);
    store().tabs().openTab(note(QStringLiteral("First.md")));
    AppState& state = delegate->appState();
    // The user types in the shade, picks Window Mode and clicks into the note again.
    for (const bool windowMode : {false, true}) {
        ASSERT_TRUE(waitUntil([&] { return state.isWindowMode() == windowMode && shownEditor() && shade->window().isVisible(); }));
        ASSERT_TRUE(clickAt(*shownEditor(), shownEditor()->rect().center()));
        ASSERT_TRUE(waitUntil([&] { return focusedClass() == "EditorTextView"; })) << focusedClass().toStdString();
        if (!windowMode)
            delegate->toggleWindowModeMenu();
    }
    // A first key shows the note has the keyboard (the window manager may
    // still be framing the new window at the first click: the user clicks
    // again); the key after Escape shows Escape left it there.
    const auto probeArrived = [&] { return store().editingContent().endsWith(u'V'); };
    for (int attempt = 0; attempt < 5 && !probeArrived(); ++attempt) {
        ASSERT_TRUE(clickAt(*shownEditor(), shownEditor()->rect().center()));
        ASSERT_TRUE(server().xdotool({QStringLiteral("key"), QStringLiteral("ctrl+End"), QStringLiteral("V")}));
        waitUntil(probeArrived, 1000);
    }
    ASSERT_TRUE(probeArrived()) << store().editingContent().toStdString();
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

INSTANTIATE_TEST_SUITE_P(
    EveryPage, PageTabKeysOnX11,
    testing::Values(PageTab{"RecentNotes", "builtin.recent", "Recent Notes"}, PageTab{"Tasks", "builtin.tasks", "Tasks"},
                    PageTab{"CardBoard", "builtin.kanban", "Kanban Board"}),
    [](const testing::TestParamInfo<PageTab>& page) { return std::string(page.param.name); });

} // namespace
