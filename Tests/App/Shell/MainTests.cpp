// The real program under a private X server, with its own settings, data and
// runtime folders.
#include "Support/XvfbServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr int startTimeoutMs = 15000;

// The test program runs from <build>/Tests; the application is built beside it.
QString programPath()
{
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../Sources/MirelNotes/MirelNotes"));
}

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
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
            const QString path = home.filePath(QLatin1String(name));
            QDir().mkpath(path);
            environment.insert(QLatin1String(name), path);
        }
        QFile::setPermissions(home.filePath(QStringLiteral("XDG_RUNTIME_DIR")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(server.displayName()));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
        environment.remove(QStringLiteral("MIREL_DEV"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    }

    void TearDown() override
    {
        for (QProcess* process : {&first, &second}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished();
            }
        }
    }

    void launch(QProcess& process)
    {
        process.setProcessEnvironment(environment);
        process.start(programPath(), {});
        ASSERT_TRUE(process.waitForStarted());
    }

    // Launches the first instance and waits for its start-up line.
    void launchAndWaitForStartUp()
    {
        launch(first);
        ASSERT_TRUE(waitUntil([this] {
            errors += first.readAllStandardError();
            return errors.contains("applicationDidFinishLaunching") || first.state() == QProcess::NotRunning;
        }, startTimeoutMs)) << errors.toStdString();
        ASSERT_EQ(first.state(), QProcess::Running) << errors.toStdString();
    }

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
    for (const QByteArray& line : errors.split('\n')) {
        if (line.startsWith("dev.kmarlo.mirelnotes.")) {
            firstLine = line;
            break;
        }
    }
    EXPECT_TRUE(firstLine.startsWith("dev.kmarlo.mirelnotes.startup: [startup +")) << errors.toStdString();
    EXPECT_TRUE(firstLine.endsWith("ms] applicationDidFinishLaunching")) << errors.toStdString();
}

TEST_F(ProgramTest, StaysUpWithoutAWindow)
{
    ASSERT_NO_FATAL_FAILURE(launchAndWaitForStartUp());
    EXPECT_FALSE(first.waitForFinished(1500));
    EXPECT_FALSE(server.xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                 QString::number(first.processId())}))
        << "no visible window of ours";
}

TEST_F(ProgramTest, ASecondLaunchExitsAtOnceLeavingOneProcess)
{
    ASSERT_NO_FATAL_FAILURE(launchAndWaitForStartUp());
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
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("XDG_RUNTIME_DIR/dev.kmarlo.tidewrack.socket"))));
}

} // namespace
