// The main menu's Quit key under a desktop's window manager, with real keys:
// Ctrl+Q quits from every window of the application through the menu's own
// quit, which writes what was typed first.
#include "MirelNotes/Shell/AppDelegate.h"

#include "MirelNotes/ShadeController/ShadeWindowController.h"
#include "MirelNotes/ShadeController/StickyNoteCoordinator.h"
#include "MirelNotes/Ui/AppServices.h"
#include "MirelNotes/Ui/NotePreviewOpener.h"
#include "MirelNotes/Ui/RevisionHistoryOpener.h"
#include "Support/App/OpenboxSession.h"
#include "Support/App/X11TestClient.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbApp.h"

#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace {

// Upper limit for the event loop in the test; when it runs out the loop ends with code 1 instead
// of hanging.
constexpr int quitTimeoutMs = 20000;

// Declared ahead because the two types need each other: QuitFrom's callback takes the fixture, and
// the fixture is parameterised by QuitFrom.
class AppMenusOnX11;

// A window of the application, opened over the shade; it has the keys when
// Ctrl+Q is pressed. `typesIntoSticky`: the keys before it go to a sticky
// note's editor.
struct QuitFrom {
    const char* name;
    // Left empty for the shade itself, which is already open and active; the test then skips
    // opening and waiting for a second window.
    std::function<void(AppMenusOnX11&)> open;
    bool typesIntoSticky = false;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of the raw
// bytes of the struct.
void PrintTo(const QuitFrom& from, std::ostream* out)
{
    *out << from.name;
}

class AppMenusOnX11 : public XvfbAppTest, public testing::WithParamInterface<QuitFrom> {
public:
    // These accessors are public because the rows' lambdas stand outside the class and can't reach
    // its protected members.
    AppDelegate& app() const { return *delegate; }
    ShadeWindowController& shade() const { return *shadeController; }
    QUrl note(const QString& name) const { return QUrl::fromLocalFile(QDir(vault.path()).filePath(name)); }

protected:
    // Goes from the outside in: X server, keyboard layout, window manager, note files, and last
    // the delegate, which is launched only once its file trees, failure hook and session are set.
    void SetUp() override
    {
        XvfbAppTest::SetUp();
        if (!serverReady())
            return;
        ASSERT_TRUE(server().run(QStringLiteral("setxkbmap"), {QStringLiteral("us")}));
        ASSERT_TRUE(startManagedDesktop(server().displayName(), client, openbox));
        for (const char* name : {"Shade.md", "Sticky.md"}) {
            QFile file(QDir(vault.path()).filePath(QLatin1String(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // There is no newline at the end, so text typed at the end of the note continues the
            // last line: "words" becomes "words shade".
            file.write("# Title\n\nwords");
        }
        delegate = std::make_unique<AppDelegate>(MirelTest::settings(),
                                                 QStringLiteral("quitkey.x11.") + QUuid::createUuid().toString(QUuid::Id128));
        delegate->prefs().setFileTrees({FileTreeConfig::make(QUuid::createUuid(), vault.path(), std::nullopt, false, true)});
        // Collects quit failures in the fixture, where the test can demand that there were none.
        delegate->showQuitFailures = [this](const QStringList& failures) { quitFailures = failures; };
        delegate->setSession(PlatformSession::kind(), server().displayName());
        delegate->applicationDidFinishLaunching();
        shadeController = dynamic_cast<ShadeWindowController*>(delegate->shadeController());
        ASSERT_NE(shadeController, nullptr);
    }

    // The delegate is null when SetUp ended early. Otherwise it is told to terminate and destroyed
    // here, while the window manager, the X client and the vault, which go with the fixture, still
    // exist.
    void TearDown() override
    {
        if (delegate)
            delegate->applicationWillTerminate();
        delegate.reset();
    }

    bool keys(const QStringList& script) const { return server().xdotool(script); }

    // Compares by the meta-object's class name, which must match exactly. "nothing" keeps the
    // message of a failed wait readable when no widget has the focus.
    static QString focusedClass()
    {
        const QWidget* widget = QApplication::focusWidget();
        return widget ? QString::fromLatin1(widget->metaObject()->className()) : QStringLiteral("nothing");
    }

    // A file that can't be opened reads as empty, which fails the test's comparisons since they
    // expect text.
    QByteArray onDisk(const QString& name) const
    {
        QFile file(QDir(vault.path()).filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The shade open on a note, with words typed at its end.
    void typeInTheShade()
    {
        // Each step waits for the one before: the shade must be open and at rest before the tab is
        // opened, and its editor must have the focus before keys are sent. The assertions leave
        // only this method, so the caller has to check HasFatalFailure.
        shadeController->expandShade(true);
        ASSERT_TRUE(waitUntil([&] { return shadeController->isOpen() && !shadeController->isAnimating(); }));
        delegate->services().noteStore().tabs().openTab(note(QStringLiteral("Shade.md")));
        ASSERT_TRUE(waitUntil([&] { return shadeController->window().isActiveWindow() && focusedClass() == "EditorTextView"; }))
            << focusedClass().toStdString();
        ASSERT_TRUE(keys({QStringLiteral("key"), QStringLiteral("ctrl+End"), QStringLiteral("type"), QStringLiteral(" shade")}));
        // Waits for the words to reach the store's editing content, not the disk; whether they are
        // written is checked after the quit.
        ASSERT_TRUE(waitUntil([&] { return delegate->services().noteStore().editingContent().endsWith(QLatin1String(" shade")); }));
    }

    QTemporaryDir vault;
    std::unique_ptr<X11TestClient> client;
    std::unique_ptr<OpenboxSession> openbox;
    std::unique_ptr<AppDelegate> delegate;
    ShadeWindowController* shadeController = nullptr;
    QStringList quitFailures;
};

TEST_P(AppMenusOnX11, CtrlQQuitsFromTheWindowAndKeepsEverythingTyped)
{
    typeInTheShade();
    if (HasFatalFailure())
        return;
    QWidget* shadeWindow = &shade().window();
    if (GetParam().open) {
        GetParam().open(*this);
        // Another window than the shade must be active first, otherwise Ctrl+Q would go to the
        // shade and the row would repeat the first one.
        ASSERT_TRUE(waitUntil([&] {
            const QWidget* active = QApplication::activeWindow();
            return active && active != shadeWindow && active->isVisible();
        })) << "the window takes the keys";
    }
    if (GetParam().typesIntoSticky) {
        ASSERT_TRUE(waitUntil([&] { return focusedClass() == "EditorTextView"; })) << focusedClass().toStdString();
    }
    // Read before the loop runs, because after the quit there may be no active window left to name
    // in the message.
    const QString activeWindow = QString::fromLatin1(QApplication::activeWindow()->metaObject()->className());

    // Typed and quit at once, faster than the note's delayed save (xdotool's
    // "type" takes every word after it as text: the quit is a call of its own).
    QTimer::singleShot(0, qApp, [&] {
        if (GetParam().typesIntoSticky) {
            EXPECT_TRUE(keys({QStringLiteral("key"), QStringLiteral("ctrl+End"), QStringLiteral("type"), QStringLiteral(" sticky")}));
        }
        // Queued by the zero timer, this runs inside exec(). Sent before the loop had started, a
        // quit could be lost.
        EXPECT_TRUE(keys({QStringLiteral("key"), QStringLiteral("ctrl+q")}));
    });
    // Ends with the test, so it cannot end a later test's loop.
    QTimer giveUp;
    giveUp.setSingleShot(true);
    // Code 1 tells a timeout from the menu's quit, which must end the loop with 0.
    QObject::connect(&giveUp, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    giveUp.start(quitTimeoutMs);
    EXPECT_EQ(QApplication::exec(), 0) << "Ctrl+Q in " << activeWindow.toStdString() << " did not quit";

    EXPECT_TRUE(quitFailures.isEmpty()) << quitFailures.join(u'\n').toStdString();
    EXPECT_EQ(onDisk(QStringLiteral("Shade.md")), QByteArray("# Title\n\nwords shade"));
    if (GetParam().typesIntoSticky) {
        EXPECT_EQ(onDisk(QStringLiteral("Sticky.md")), QByteArray("# Title\n\nwords sticky"));
    }
}

// Each row becomes a test of its own, with the row's name as suffix, as in ".../Preferences";
// names must therefore be unique and free of spaces. Only the StickyNote row sets the typing flag,
// so only there is Sticky.md compared on disk.
INSTANTIATE_TEST_SUITE_P(
    EveryWindow, AppMenusOnX11,
    testing::Values(
        QuitFrom{"Shade", {}},
        QuitFrom{"StickyNote",
                 [](AppMenusOnX11& test) {
                     test.shade().stickyNoteCoordinator()->openURLAsFloatingNote(test.note(QStringLiteral("Sticky.md")), 0);
                 },
                 true},
        QuitFrom{"Navigator", [](AppMenusOnX11& test) { test.app().navigator().handleShowNavigator(); }},
        QuitFrom{"PreviewWindow",
                 [](AppMenusOnX11& test) {
                     // Previews Sticky.md, while the unsaved words belong to Shade.md: the quit
                     // has to write a note other than the one in the active window.
                     NoteStore& store = test.app().services().noteStore();
                     NotePreviewOpener::registered()->open(test.note(QStringLiteral("Sticky.md")), 0, store,
                                                           store.historyStore(), test.app().prefs(),
                                                           test.app().appState());
                 }},
        QuitFrom{"RevisionHistory",
                 [](AppMenusOnX11& test) {
                     RevisionHistoryOpener::registered()->show(test.app().services().noteStore(), test.app().appState());
                 }},
        QuitFrom{"Preferences", [](AppMenusOnX11& test) { test.app().openPreferences(); }},
        QuitFrom{"Log", [](AppMenusOnX11& test) { test.app().showLog(); }}),
    [](const testing::TestParamInfo<QuitFrom>& from) { return std::string(from.param.name); });

} // namespace

