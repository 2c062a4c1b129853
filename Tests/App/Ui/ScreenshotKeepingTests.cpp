// A test's screenshots are kept in the build's folder when the test fails, or
// for every test when the run asks for them; a passing test's are dropped.
#include "Support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Run only by the test below, in a child process: saves one screenshot named
// by MIREL_PROBE_SHOT, then fails when MIREL_PROBE_FAILS is set.
TEST(ScreenshotKeeping, DISABLED_Probe)
{
    QImage shot(4, 4, QImage::Format_RGB32);
    shot.fill(Qt::red);
    ASSERT_TRUE(shot.save(MirelTest::screenshotPath(qEnvironmentVariable("MIREL_PROBE_SHOT"))));
    EXPECT_TRUE(qEnvironmentVariableIsEmpty("MIREL_PROBE_FAILS")) << "the probe fails as it was asked to";
}

TEST(ScreenshotKeeping, OnlyAFailingTestOrARunThatAsksKeepsItsShots)
{
    struct Case {
        const char* what;
        bool fails;
        bool asked;
        bool kept;
    };
    const Case cases[] = {
        {"a passing test", false, false, false},
        {"a failing test", true, false, true},
        {"a passing test of a run that asks", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("screenshot-keeping-") + QUuid::createUuid().toString(QUuid::Id128);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("MIREL_SCREENSHOTS"));
        if (c.asked)
            environment.insert(QStringLiteral("MIREL_SCREENSHOTS"), QStringLiteral("1"));
        if (c.fails)
            environment.insert(QStringLiteral("MIREL_PROBE_FAILS"), QStringLiteral("1"));
        environment.insert(QStringLiteral("MIREL_PROBE_SHOT"), name);
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=ScreenshotKeeping.DISABLED_Probe"), QStringLiteral("--gtest_also_run_disabled_tests")});
        ASSERT_TRUE(child.waitForFinished(60'000)) << "the probe ends";
        const QString output = QString::fromLocal8Bit(child.readAll());
        EXPECT_EQ(child.exitCode(), c.fails ? 1 : 0) << output.toStdString();
        const QString kept = MirelTest::keptScreenshotsFolder() + u'/' + name + QStringLiteral(".png");
        EXPECT_EQ(QFile::exists(kept), c.kept) << kept.toStdString();
        QFile::remove(kept);
    }
}

} // namespace
