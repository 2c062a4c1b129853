#include "PluginWebViewFixture.h"

#include "MirelNotesCore/Platform/LogStore.h"

#include <QLabel>
#include <QPushButton>

#include <signal.h>

namespace {

// A page that, asked, keeps large script arrays without end: its script heap
// runs out (long before the page's memory cap), in a few large steps.
const QString endablePage = QStringLiteral(R"(<p>endable</p><script>
window.exhaust = function () {
  var kept = [];
  for (;;) kept.push(new Array(4 * 1024 * 1024).fill(kept.length + 0.5));
};
</script>)");

struct EndCase {
    const char* name;
    int signal; // sent to the page's process; 0: the page exhausts its script heap
    QString logged;
};

class PluginWebViewEndedTest : public PluginWebViewTest, public ::testing::WithParamInterface<EndCase> {};

// A page whose process ends of itself leaves no blank pane: the view shows
// the notice a page stopped here shows, with Reload Page, the log says how
// the process ended, once, and Reload loads the page in a new process.
TEST_P(PluginWebViewEndedTest, APageWhoseProcessEndedSaysSoWithReload)
{
    LogStore::shared().clear();
    show(endablePage);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->page()->renderProcessPid() > 0; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate(QStringLiteral("typeof window.exhaust")).toString() == u"function"; }, 20000));
    const qint64 first = view->page()->renderProcessPid();
    auto* notice = view->findChild<QWidget*>(QStringLiteral("pluginWebPageStopped"));
    ASSERT_NE(notice, nullptr);
    ASSERT_FALSE(notice->isVisible());

    if (GetParam().signal == 0)
        view->page()->runJavaScript(QStringLiteral("window.exhaust()"));
    else
        ::kill(pid_t(first), GetParam().signal);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notice->isVisible(); }, 120000)) << "no notice in the page's place";
    const QLabel* text = notice->findChild<QLabel*>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("This page stopped: its process ended unexpectedly."));
    QStringList lines;
    const auto logged = [&lines] {
        lines.clear();
        for (const LogEntry& entry : LogStore::shared().entries()) {
            if (entry.message.contains(QStringLiteral("plug-in page stopped")))
                lines.append(entry.message);
        }
        return !lines.isEmpty();
    };
    EXPECT_TRUE(QTest::qWaitFor(logged, 20000));
    QTest::qWait(500); // time for a second line, should one come
    logged();
    ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("A plug-in page stopped: its process ") + GetParam().logged))
        << lines.first().toStdString();
    view->grab().save(MirelTest::screenshotPath(QStringLiteral("plugin-web-view-ended-%1").arg(GetParam().signal)));

    auto* reload = notice->findChild<QPushButton*>(QStringLiteral("pluginWebPageReload"));
    ASSERT_NE(reload, nullptr);
    QTest::mouseClick(reload, Qt::LeftButton);
    EXPECT_FALSE(notice->isVisible());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return view->page()->renderProcessPid() > 0 && view->page()->renderProcessPid() != first; }, 20000))
        << "the page has no new process";
    EXPECT_TRUE(QTest::qWaitFor([&] { return evaluate(QStringLiteral("typeof window.exhaust")).toString() == u"function"; }, 20000))
        << "the page did not load again";
}

INSTANTIATE_TEST_SUITE_P(
    Ends, PluginWebViewEndedTest,
    ::testing::Values(EndCase{"heap", 0, QStringLiteral("crashed or ran out of script memory")},
                      EndCase{"killed", SIGKILL, QStringLiteral("was killed")},
                      EndCase{"crashed", SIGSEGV, QStringLiteral("crashed")}),
    [](const ::testing::TestParamInfo<EndCase>& param) { return std::string(param.param.name); });

} // namespace
