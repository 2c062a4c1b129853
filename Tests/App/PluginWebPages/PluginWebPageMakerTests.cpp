/*
 * Checks when a web page is refused because the program runs as root with the engine's sandbox on,
 * and what the user then sees. The decision itself is tested as a table over launch settings. The
 * visible outcome needs a process started in that state, so the last test runs this same program
 * again as a child, with the disabled test as its only one, and judges it by its exit and output.
 */
#include "WebPagesProcess.h"

#include "MirelNotes/PluginHost/LazyPluginWebProfile.h"
#include "MirelNotes/PluginHost/PluginComponentView.h"
#include "MirelNotes/PluginHost/PluginWebPageMaker.h"
#include "MirelNotes/PluginHost/PluginWebView.h"

#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Platform/LogStore.h"
#include "MirelNotesCore/Plugins/PluginWriteBudget.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include "Support/EmptiedSuite.h"
#include "Support/TempVault.h"
#include "Support/TestEnvironment.h"

#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

using Launch = PluginWebPageMaker::Launch;

TEST(PluginWebPageMaker, OnlyTheRootUserWithTheSandboxOnIsRefused)
{
    struct Case {
        const char* name;
        Launch launch;
        bool refused;
    };
    const QStringList plain{QStringLiteral("MirelNotes")};
    // The flag has to match as a whole: "--no-sandboxing" shares its beginning but still leaves
    // root refused. On the command line the switch counts only after "--webEngineArgs"; on its own
    // it changes nothing.
    const std::vector<Case> cases{
        {"a normal user", {false, false, QString(), plain}, false},
        {"root", {true, false, QString(), plain}, true},
        {"root, the variable set", {true, true, QString(), plain}, false},
        {"root, the engine's flag", {true, false, QStringLiteral("--disable-gpu --no-sandbox"), plain}, false},
        {"root, a flag that only starts alike", {true, false, QStringLiteral("--no-sandboxing"), plain}, true},
        {"root, the switch after the engine's separator",
         {true, false, QString(), {QStringLiteral("MirelNotes"), QStringLiteral("--webEngineArgs"), QStringLiteral("--no-sandbox")}},
         false},
        {"root, the switch where the engine does not read it",
         {true, false, QString(), {QStringLiteral("MirelNotes"), QStringLiteral("--no-sandbox")}}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PluginWebPageMaker::refusal(c.launch).has_value(), c.refused) << c.name;
    EXPECT_TRUE(PluginWebPageMaker::remedy().contains(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX=1")));
}

// Run only as the child of the next test: this program as root with the
// sandbox on, as a user who starts the application as root has it.
TEST(PluginWebPageMakerAsRoot, DISABLED_ThePageSaysWhyItIsEmptyAndTheLogHowToRunIt)
{
    // Comes before the database that is built on it, and so outlives it.
    DocumentRegistry documents;
    ASSERT_TRUE(WebPagesProcess::prepared);
    ASSERT_TRUE(WebPagesProcess::keepsSandboxOn());
    // With the variable set, root is not refused, and the test would show a web page instead of
    // the notice.
    ASSERT_FALSE(qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"));
    TempVault vault;
    // Emptied before the preferences are made from it, so that nothing left by an earlier run is
    // read.
    MirelTest::emptiedSuite(QStringLiteral("plugin-web-page-root"));
    AppPreferences prefs(MirelTest::settings(), QStringLiteral("plugin-web-page-root"));
    MarkdownDB db(QList<QUrl>{vault.url(QString())}, documents);
    const ComponentNode page = Component::Webview{QStringLiteral("<p>counts its calls</p>")};
    RenderInputs inputs;
    inputs.theme = prefs.theme();
    LazyPluginWebProfile webProfile;
    inputs.views.webview = PluginWebPageMaker::maker(
        {db, vault.path(QStringLiteral("plugins")), prefs, webProfile, std::make_shared<PluginWriteBudget>(),
         QStringLiteral("Counter")});
    PluginComponentView view(page, inputs);
    view.resize(480, 320);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(view.findChild<PluginWebView*>(), nullptr);
    // The notice takes the place of the web view and gives the reason, while the remedy, with the
    // variable to set, is looked for in the log below.
    auto* notice = view.findChild<QLabel*>(QStringLiteral("pluginWebPageNotice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(notice->text().contains(QStringLiteral("root user"))) << notice->text().toStdString();
    EXPECT_FALSE(webProfile.isMade()); // the engine never started
    bool logged = false;
    for (const LogEntry& entry : LogStore::shared().entries())
        logged = logged || entry.message.contains(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX=1"));
    EXPECT_TRUE(logged);
}

// A separate process is used because the sandbox setting belongs to a whole program, and because
// an engine that aborts would then end the child and not the test run.
TEST(PluginWebPageMaker, AsRootWithTheSandboxOnTheProgramStaysUpAndThePageSaysWhy)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the web engine's sandbox refuses only the root user";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child would otherwise inherit the variable that switches the sandbox off, if this
    // program has it set.
    environment.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    environment.insert(QString::fromLatin1(WebPagesProcess::sandboxOnVariable), QStringLiteral("1"));
    QProcess child;
    child.setProcessEnvironment(environment);
    // Merges standard error into the output, so that the failure messages below also show what the
    // engine printed.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The disabled test needs both arguments: the filter selects it, and the second lets it run
    // despite its DISABLED_ prefix.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=PluginWebPageMakerAsRoot.*"), QStringLiteral("--gtest_also_run_disabled_tests")});
    const bool finished = child.waitForFinished(120'000);
    if (!finished)
        child.kill();
    // Read before the first assertion, so that a child killed after two minutes still shows how
    // far it came.
    const QString output = QString::fromLocal8Bit(child.readAll());
    ASSERT_TRUE(finished) << output.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // A run in which no test matched would also exit with 0, so the output must say that one test
    // passed.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

} // namespace
