// The real program under a private X server, with its own settings, data and
// runtime folders.
#include "Support/App/X11TestClient.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Upper limit for a cold start; the waits end as soon as their condition holds.
constexpr int startTimeoutMs = 15000;
const QByteArray shadeTitle = QByteArrayLiteral("Mirel Notes");
const QByteArray pullTabTitle = QByteArrayLiteral("Mirel Notes Pull Tab");
// On Xvfb's 1280 x 800 screen without panels: the shade 900 wide at 1280 - 900 - 80,
// 0.62 of 800 plus the 18-px strip tall; the pull tab centred under it.
const QRect openShade(300, 0, 900, 496 + 18);
// Centred on the shade's width: 300 + (900 - 48) / 2 = 726. With the shade shut it sits at the top
// edge, so y is 0.
const QRect pullTab(726, 0, 48, 18);

// The test program runs from <build>/Tests; the application is built beside it.
QString programPath()
{
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../Sources/MirelNotes/MirelNotes"));
}

// Starts the built program as a separate process and watches it from outside, through its standard
// error, its exit status and the windows the X server reports. SetUp prepares the environment that
// every launch uses, so two launches in one test share the same folders and display.
class ProgramTest : public XvfbTest {
protected:
    void SetUp() override
    {
        XvfbTest::SetUp();
        if (!serverReady())
            return;
        ASSERT_TRUE(QFileInfo(programPath()).isExecutable()) << programPath().toStdString();
        ASSERT_TRUE(home.isValid());
        environment = QProcessEnvironment::systemEnvironment();
        // Each folder is named after its variable, so HOME becomes a folder called HOME inside the
        // temporary one. Nothing is read from or written to the real user's settings.
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
            const QString path = home.filePath(QLatin1String(name));
            QDir().mkpath(path);
            environment.insert(QLatin1String(name), path);
        }
        // The XDG rules require the runtime folder to be open to its owner alone, mode 0700.
        QFile::setPermissions(home.filePath(QStringLiteral("XDG_RUNTIME_DIR")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(server.displayName()));
        // Names the X11 platform plugin outright, so Qt does not choose another one from the
        // surrounding session.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // Makes Qt log to standard error even when that is a pipe and not a terminal; the wait for
        // the start-up line depends on it.
        environment.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
        // Both may be set in the shell that runs the tests and would otherwise be inherited from
        // the system environment copied above.
        environment.remove(QStringLiteral("MIREL_DEV"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    }

    void TearDown() override
    {
        // A test that failed half way may leave a process running. Waiting after the kill makes
        // sure it has ended before its QProcess and the temporary folder are destroyed.
        for (QProcess* process : {&first, &second}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished();
            }
        }
    }

    void launch(QProcess& process)
    {
        // The environment is taken over at the start, so it must be set before.
        process.setProcessEnvironment(environment);
        process.start(programPath(), {});
        ASSERT_TRUE(process.waitForStarted());
    }

    // Launches the first instance and waits for its start-up line.
    void launchAndWaitForStartUp()
    {
        // If this fails, the process is not running, so the wait below ends at once and the state
        // check reports the failure.
        launch(first);
        ASSERT_TRUE(waitUntil([this] {
            // Reading empties the pipe and a line may arrive in pieces, so the output is gathered
            // in one buffer and searched as a whole.
            errors += first.readAllStandardError();
            // Also stops when the program has died, which spares the full timeout; the check after
            // the wait tells the two cases apart.
            return errors.contains("applicationDidFinishLaunching") || first.state() == QProcess::NotRunning;
        }, startTimeoutMs)) << errors.toStdString();
        ASSERT_EQ(first.state(), QProcess::Running) << errors.toStdString();
    }

    // The titles of our top-level windows the server shows mapped.
    QList<QByteArray> mappedTitles(const X11TestClient& client) const
    {
        QList<QByteArray> titles;
        for (const xcb_window_t window : client.windowsOfProcess(first.processId())) {
            if (client.isMapped(window))
                titles << client.title(window);
        }
        return titles;
    }

    xcb_window_t windowTitled(const X11TestClient& client, const QByteArray& title) const
    {
        // Unlike mappedTitles this also finds hidden windows, so the pull tab can be looked up
        // while the shade is open. XCB_NONE means there is no such window.
        for (const xcb_window_t window : client.windowsOfProcess(first.processId())) {
            if (client.title(window) == title)
                return window;
        }
        return XCB_NONE;
    }

    // Declared before the processes and therefore removed after them.
    QTemporaryDir home;
    QProcessEnvironment environment;
    QProcess first;
    QProcess second;
    QByteArray errors;
};

TEST_F(ProgramTest, ItsFirstLogLineIsTheStartUpLine)
{
    ASSERT_NO_FATAL_FAILURE(launchAndWaitForStartUp());
    QByteArray firstLine;
    // Qt and other libraries may write to the same stream, so the search skips ahead to the first
    // line with the program's own prefix.
    for (const QByteArray& line : errors.split('\n')) {
        if (line.startsWith("dev.kmarlo.mirelnotes.")) {
            firstLine = line;
            break;
        }
    }
    // The milliseconds since the start differ from run to run, so only the text before and after
    // them is compared.
    EXPECT_TRUE(firstLine.startsWith("dev.kmarlo.mirelnotes.startup: [startup +")) << errors.toStdString();
    EXPECT_TRUE(firstLine.endsWith("ms] applicationDidFinishLaunching")) << errors.toStdString();
    // Nothing draws with OpenGL, and the context the web engine asks for at
    // the start fails without a word to the user.
    EXPECT_FALSE(errors.contains("OpenGL")) << errors.toStdString();
}

TEST_F(ProgramTest, StaysUpWithThePullTabAsItsOneMappedWindow)
{
    ASSERT_NO_FATAL_FAILURE(launchAndWaitForStartUp());
    X11TestClient client(server.displayName());
    ASSERT_TRUE(waitUntil([&] { return mappedTitles(client) == QList<QByteArray>{pullTabTitle}; }, startTimeoutMs))
        << mappedTitles(client).join(", ").constData();
    // False means the 1.5 seconds ran out with the program still running.
    EXPECT_FALSE(first.waitForFinished(1500));
    EXPECT_EQ(mappedTitles(client), QList<QByteArray>{pullTabTitle});
    EXPECT_EQ(client.frame(windowTitled(client, pullTabTitle)), pullTab);
}

TEST_F(ProgramTest, TheToggleHotKeySlidesTheShadeOpenAndShut)
{
    ASSERT_NO_FATAL_FAILURE(launchAndWaitForStartUp());
    X11TestClient client(server.displayName());
    ASSERT_TRUE(waitUntil([&] { return mappedTitles(client) == QList<QByteArray>{pullTabTitle}; }, startTimeoutMs));
    client.grabScreen().save(MirelTest::screenshotPath(QStringLiteral("program-shade-closed")));

    // The settings folder is new, so the toggle still has its default chord of control, option and
    // command, which are Ctrl, Alt and Super here.
    ASSERT_TRUE(server.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+super+Down")}));
    ASSERT_TRUE(waitUntil([&] {
        const xcb_window_t shade = windowTitled(client, shadeTitle);
        // The frame changes while the shade slides, so the wait asks for the final frame as well
        // as for the swap of the two windows.
        return mappedTitles(client) == QList<QByteArray>{shadeTitle} && client.frame(shade) == openShade;
    })) << mappedTitles(client).join(", ").constData();
    const xcb_window_t shade = windowTitled(client, shadeTitle);
    const xcb_window_t tab = windowTitled(client, pullTabTitle);
    for (const xcb_window_t window : {shade, tab}) {
        // In the window manager hints this value means "on all desktops".
        EXPECT_EQ(client.property32(window, "_NET_WM_DESKTOP"), QList<quint32>{0xFFFFFFFF});
        QList<QByteArray> states;
        // The property is a list of atoms in no fixed order, so they are turned into names and
        // each wanted one is searched for.
        for (const quint32 atom : client.property32(window, "_NET_WM_STATE"))
            states << client.atomName(atom);
        for (const char* state : {"_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER",
                                  "_NET_WM_STATE_ABOVE"})
            EXPECT_TRUE(states.contains(state)) << state;
    }
    client.grabScreen().save(MirelTest::screenshotPath(QStringLiteral("program-shade-open")));

    ASSERT_TRUE(server.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+super+Down")}));
    ASSERT_TRUE(waitUntil([&] { return mappedTitles(client) == QList<QByteArray>{pullTabTitle}; }))
        << mappedTitles(client).join(", ").constData();
    // Uses the id read while the tab was hidden, which shows that the same window came back in its
    // old place.
    EXPECT_EQ(client.frame(tab), pullTab);
}

TEST_F(ProgramTest, ASecondLaunchExitsAtOnceLeavingOneProcess)
{
    ASSERT_NO_FATAL_FAILURE(launchAndWaitForStartUp());
    // Gets the same environment as the first, and so the same runtime folder and display.
    launch(second);
    ASSERT_TRUE(second.waitForFinished(5000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_FALSE(second.readAllStandardError().contains("applicationDidFinishLaunching")) << "it left before logging";
    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(ProgramTest, SigtermEndsItWithStatusZero)
{
    ASSERT_NO_FATAL_FAILURE(launchAndWaitForStartUp());
    first.terminate();
    ASSERT_TRUE(first.waitForFinished(10000));
    // On Unix, terminate sends SIGTERM. A process killed by the signal itself would count as a
    // crash exit, so a normal exit shows that the program handled it and shut down.
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("XDG_RUNTIME_DIR/dev.kmarlo.tidewrack.socket"))));
}

} // namespace
