// The tab keys with a page tab in front, under a desktop's window manager,
// with real keys: Super+Tab and Super+Shift+Tab step through the tabs from a
// page as they do from a note.
#include "MirelNotes/Shell/AppDelegate.h"

#include "MirelNotes/ShadeController/ShadeWindowController.h"
#include "MirelNotes/Ui/AppServices.h"
#include "Support/App/OpenboxSession.h"
#include "Support/App/X11TestClient.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbApp.h"

#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Notes/NoteStoreTabs.h"
#include "MirelNotesCore/Notes/TabAddress.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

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
    // Becomes the last part of the test's name, so it must consist of letters, digits and
    // underscores.
    const char* name;
    // Identifier and title together make up the tab's address in page(), so both decide whether
    // the selected tab is recognised.
    const char* identifier;
    const char* title;
};

// GoogleTest finds this overload by the type's namespace and shows the name in its messages
// instead of the raw bytes of three pointers.
void PrintTo(const PageTab& page, std::ostream* out)
{
    *out << page.name;
}

// Runs the whole delegate inside the test process with its real shade, on a private X server with
// Openbox managing the windows. Key strokes are sent by xdotool and so take the same way through
// the server as a user's, and the result is read from the note store.
class PageTabKeysOnX11 : public XvfbAppTest, public testing::WithParamInterface<PageTab> {
protected:
    void SetUp() override
    {
        XvfbAppTest::SetUp();
        if (!serverReady())
            return;
        // Fixes the keyboard layout, so the chords do not depend on the server's default.
        ASSERT_TRUE(server().run(QStringLiteral("setxkbmap"), {QStringLiteral("us")}));
        client = std::make_unique<X11TestClient>(server().displayName());
        openbox = std::make_unique<OpenboxSession>(server().displayName(), *client);
        // The window manager must be in charge before the launch creates the application's
        // windows, as it decides which of them becomes active.
        ASSERT_TRUE(openbox->isManaging());
        for (const char* name : {"First.md", "Second.md"}) {
            QFile file(QDir(vault.path()).filePath(QLatin1String(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("# Title\n\n- [ ] a task\n");
        }
        // The random name gives each run its own preferences, so no tabs or chords are left over
        // from an earlier one.
        delegate = std::make_unique<AppDelegate>(MirelTest::settings(),
                                                 QStringLiteral("pagetabkeys.x11.") + QUuid::createUuid().toString(QUuid::Id128));
        // Set before the launch, so that the session starts on the temporary folder as its vault.
        delegate->prefs().setFileTrees({FileTreeConfig::make(QUuid::createUuid(), vault.path(), std::nullopt, false, true)});
        delegate->setSession(PlatformSession::kind(), server().displayName());
        delegate->applicationDidFinishLaunching();
        // The delegate owns the shade; this pointer is valid until TearDown destroys the delegate.
        shade = dynamic_cast<ShadeWindowController*>(delegate->shadeController());
        ASSERT_NE(shade, nullptr);
    }

    void TearDown() override
    {
        // The delegate is null when SetUp returned early. Otherwise it is shut down and destroyed
        // here, while Openbox and the client connection still exist.
        if (delegate)
            delegate->applicationWillTerminate();
        delegate.reset();
    }

    NoteStore& store() const { return delegate->services().noteStore(); }
    QUrl note(const QString& name) const { return QUrl::fromLocalFile(QDir(vault.path()).filePath(name)); }
    static QUrl page() { return TabAddress::pluginURL(QLatin1String(GetParam().identifier), QLatin1String(GetParam().title)); }

    // The tab `steps` away from the selected one, wrapping at either end.
    QUrl tabAfter(int steps) const
    {
        const QList<QUrl>& tabs = store().openTabs();
        const qsizetype at = tabs.indexOf(store().selectedURL().value_or(QUrl()));
        // Adding the size keeps the sum from going negative, since % in C++ keeps the sign. With
        // three tabs, one step back from the first is (0 - 1 + 3) % 3 = 2, the last; one step on
        // from the last is (2 + 1 + 3) % 3 = 0.
        return tabs.at((at + steps + tabs.size()) % tabs.size());
    }

    bool keys(const QString& chord) const { return server().xdotool({QStringLiteral("key"), chord}); }

    // The page in front, clicked as a user clicks into it before a key.
    void bringPageToFront()
    {
        store().select(page());
        // The click and the keys go to whatever window is in front, so the shade has to be the
        // active one first.
        ASSERT_TRUE(waitUntil([&] { return store().selectedURL() == page() && shade->window().isActiveWindow(); }));
        const QWidget* content = shade->window().content();
        // Three quarters across and down, for example (675, 372) in content of 900 by 496. It is
        // mapped to screen coordinates, because xdotool moves the pointer on the screen.
        const QPoint middle = content->mapToGlobal(QPoint(content->width() * 3 / 4, content->height() * 3 / 4));
        ASSERT_TRUE(server().xdotool({QStringLiteral("mousemove"), QString::number(middle.x()),
                                      QString::number(middle.y()), QStringLiteral("click"), QStringLiteral("1")}));
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() != nullptr; }));
    }

    QTemporaryDir vault;
    std::unique_ptr<X11TestClient> client;
    std::unique_ptr<OpenboxSession> openbox;
    std::unique_ptr<AppDelegate> delegate;
    ShadeWindowController* shade = nullptr;
};

TEST_P(PageTabKeysOnX11, SuperTabAndSuperShiftTabStepFromThePage)
{
    shade->expandShade(true);
    ASSERT_TRUE(waitUntil([&] { return shade->isOpen() && !shade->isAnimating(); }));
    // The page is opened between the two notes, so a step either way leaves it.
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
        // A failed assertion in a helper returns from that helper alone, so the test has to stop
        // itself.
        if (HasFatalFailure())
            return;
        // Worked out before the key is sent, as the selection it counts from moves with the
        // stroke. It reads the current list, so other open tabs do no harm.
        const QUrl expected = tabAfter(stroke.steps);
        ASSERT_TRUE(keys(QLatin1String(stroke.chord)));
        EXPECT_TRUE(waitUntil([&] { return store().selectedURL() == expected; }))
            << "in front: " << store().selectedURL().value_or(QUrl()).toString().toStdString();
    }
}

// Runs the test once for each built-in page; the last argument names the runs, as in
// "EveryPage/PageTabKeysOnX11" with the ending "/Tasks".
INSTANTIATE_TEST_SUITE_P(
    EveryPage, PageTabKeysOnX11,
    testing::Values(PageTab{"RecentNotes", "builtin.recent", "Recent Notes"}, PageTab{"Tasks", "builtin.tasks", "Tasks"},
                    PageTab{"CardBoard", "builtin.kanban", "Kanban Board"}),
    [](const testing::TestParamInfo<PageTab>& page) { return std::string(page.param.name); });

} // namespace
