/*
 * Stops or spoils pages of a plug-in view and checks that what comes back is a complete page, or a
 * notice in its place. One suite stacks three pages in a window, has the hidden-page or the memory
 * watch end their processes, and brings them back twice. The other removes one injected script,
 * lets the page reload itself, and expects the notice until Reload is pressed. Both run sealedPage
 * in the page and compare the result with sealedAnswer.
 */
#include "PluginWebViewFixture.h"

#include "MirelNotesCore/Platform/LogStore.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <vector>

namespace {

// What a page that loaded as every page does reports of itself: the bridge
// there, the ways to the network sealed.
const QString sealedPage =
    QStringLiteral("[typeof window.mirel, typeof RTCPeerConnection, typeof Worker].join(' ')");
// The three typeof results in order: the bridge is an object, RTCPeerConnection and Worker do not
// exist. It has to change together with sealedPage.
const std::string sealedAnswer = "object undefined undefined";

// A page that runs on when hidden, or grows when asked, until something stops it.
const QString stoppablePage = QStringLiteral(R"(<p>stoppable</p><script>
document.addEventListener("visibilitychange", function () { if (document.hidden && window.spinWhenHidden) for (;;) {} });
window.grow = function () {
  var kept = [];
  while (kept.length < 128) { var block = new Uint8Array(16 * 1024 * 1024); block.fill(1); kept.push(block); }
};
</script>)");

enum class Stop { hiddenWatch, memoryWatch };

// The name becomes part of the test's name and of the screenshot's, so it must be unique and made
// of letters, digits and underscores.
struct StopCase {
    const char* name;
    Stop stop;
};

class PluginWebViewReloadTest : public PluginWebViewTest, public ::testing::WithParamInterface<StopCase> {
protected:
    // Three pages one above the other, as a `vstack` of web views shows them.
    void showStack(qint64 memoryCapBytes)
    {
        db = std::make_unique<MarkdownDB>(QList<QUrl>{vault.url(QString())}, documents);
        auto* layout = new QVBoxLayout(&window);
        for (int i = 0; i < 3; i += 1) {
            // Both callbacks return false and open nothing, as no link is followed in these tests.
            const LinkOpener links([](const QUrl&) { return false; }, [](const QString&) { return false; });
            views.push_back(PluginWebView::make(stoppablePage, *db, vault.path(QStringLiteral("plugins")), *prefs,
                                                {links, QStringLiteral("Stacked")}, profile, writeBudget, PluginWebView::SealScript::on,
                                                memoryCapBytes));
            ASSERT_NE(views.back(), nullptr);
            layout->addWidget(views.back().get());
        }
        window.resize(640, 900);
        window.show();
    }

    // runJavaScript answers later through the callback, so the wait runs the event loop. The
    // result is shared with the callback, which may still come after a timeout has ended this
    // function. The optional tells no answer yet from an empty answer.
    QVariant evaluateIn(const PluginWebView& in, const QString& script)
    {
        auto result = std::make_shared<std::optional<QVariant>>();
        in.page()->runJavaScript(script, [result](const QVariant& value) { *result = value; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return result->has_value(); }, 20000)) << script.toStdString();
        return result->value_or(QVariant());
    }

    bool loaded(const PluginWebView& in)
    {
        // The process is checked first, so no script goes to a page that has none. The script
        // gives false while the page loads and "function" once the page's own script has run.
        return in.page()->renderProcessPid() > 0
            && evaluateIn(in, QStringLiteral("document.readyState === 'complete' && typeof window.grow"))
            == QStringLiteral("function");
    }

    QWidget* notice(const PluginWebView& in) const
    {
        return in.findChild<QWidget*>(QStringLiteral("pluginWebPageStopped"));
    }

    // Every page's process ended by the watch of the case.
    void stopAll(Stop stop)
    {
        // Taken before the stop: a page that comes back gets a new process, and the wait below is
        // for the old one to end.
        std::vector<qint64> before;
        for (const auto& shown : views)
            before.push_back(shown->page()->renderProcessPid());
        // The flag must be set before the window hides, so evaluateIn waits for each answer.
        // Hiding then fires visibilitychange, and the page enters its endless loop.
        if (stop == Stop::hiddenWatch) {
            for (const auto& shown : views)
                evaluateIn(*shown, QStringLiteral("window.spinWhenHidden = true"));
            window.hide();
        } else {
            // Nothing waits for an answer, as the page is to be stopped midway. grow would keep
            // 128 blocks of 16 MiB, 2 GiB in all, each filled so that it takes real memory; 16
            // blocks already make up the test's 256 MiB cap.
            for (const auto& shown : views)
                shown->page()->runJavaScript(QStringLiteral("window.grow()"));
        }
        for (std::size_t i = 0; i < views.size(); i += 1)
            EXPECT_TRUE(QTest::qWaitFor([&] { return !processRuns(before[i]); }, 90000))
                << "page " << i << " was not stopped";
        // Pages stopped while hidden load again by being shown. Those stopped in plain view wait
        // for the user to press Reload.
        if (stop == Stop::hiddenWatch) {
            window.show();
            return;
        }
        for (const auto& shown : views) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return notice(*shown)->isVisible(); }, 20000));
            auto* reload = notice(*shown)->findChild<QPushButton*>(QStringLiteral("pluginWebPageReload"));
            ASSERT_NE(reload, nullptr);
            QTest::mouseClick(reload, Qt::LeftButton);
        }
    }

    // Whether the process is still there.
    static bool processRuns(qint64 pid) { return QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)); }

    QWidget window;
    // Declared after window so that the views are destroyed first. The layout also makes them
    // children of window, which in the other order would delete them before these pointers did so
    // again.
    std::vector<std::unique_ptr<PluginWebView>> views;
};

// Pages stopped by either watch come back, when shown again or reloaded by
// the user, as pages that loaded first do, time after time: with the bridge
// and the seal, or not at all.
TEST_P(PluginWebViewReloadTest, StoppedPagesComeBackWithTheirBridgeAndSeal)
{
    LogStore::shared().clear();
    showStack(qint64(256) * 1024 * 1024);
    for (const auto& shown : views) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return loaded(*shown); }, 30000));
        EXPECT_EQ(evaluateIn(*shown, sealedPage).toString().toStdString(), sealedAnswer);
    }
    // The second round stops pages that have already come back once, so it shows that the watch
    // and the scripts outlast a reload.
    for (int round = 1; round <= 2; round += 1) {
        stopAll(GetParam().stop);
        for (std::size_t i = 0; i < views.size(); i += 1) {
            const PluginWebView& shown = *views[i];
            EXPECT_TRUE(QTest::qWaitFor([&] { return loaded(shown); }, 60000)) << "round " << round << ", page " << i;
            EXPECT_FALSE(notice(shown)->isVisible()) << "round " << round << ", page " << i;
            EXPECT_EQ(evaluateIn(shown, sealedPage).toString().toStdString(), sealedAnswer) << "round " << round << ", page " << i;
        }
    }
    window.grab().save(MirelTest::screenshotPath(QStringLiteral("plugin-web-view-stack-reloaded-") + GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(Stops, PluginWebViewReloadTest,
                         ::testing::Values(StopCase{"hiddenWatch", Stop::hiddenWatch},
                                           StopCase{"memoryWatch", Stop::memoryWatch}),
                         [](const ::testing::TestParamInfo<StopCase>& stopCase) { return std::string(stopCase.param.name); });

// A load without any of the scripts every page gets is not shown: the view
// says so in its place, the log says what was missing, and Reload brings a
// whole page.
class PluginWebViewLoadCheckTest : public PluginWebViewTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PluginWebViewLoadCheckTest, APageThatLoadsWithoutAScriptOfEveryPageIsNotShown)
{
    LogStore::shared().clear();
    show(QStringLiteral("<p>checked</p><script>window.ready = true;</script>"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate(QStringLiteral("window.ready === true")).toBool(); }, 30000));
    auto* notice = view->findChild<QWidget*>(QStringLiteral("pluginWebPageStopped"));
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->isVisible());

    QWebEngineScriptCollection& scripts = view->page()->scripts();
    const QList<QWebEngineScript> named = scripts.find(QString::fromUtf8(GetParam()));
    // There must be exactly one, so that removing it leaves the next load without a script of that
    // name.
    ASSERT_EQ(named.size(), 1);
    scripts.remove(named.first());
    // The page already loaded keeps what was injected, so a new load is needed. The page starts it
    // itself, because the notice's Reload is expected to bring a whole page.
    view->page()->runJavaScript(QStringLiteral("location.reload()"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return notice->isVisible(); }, 30000)) << "the page without it was shown";
    const QLabel* text = notice->findChild<QLabel*>();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->text().contains(QStringLiteral("not shown"))) << text->text().toStdString();
    const auto refusals = [] {
        qsizetype lines = 0;
        for (const LogEntry& entry : LogStore::shared().entries())
            lines += entry.message.startsWith(QStringLiteral("A plug-in page was not shown: it loaded without")) ? 1 : 0;
        return lines;
    };
    // Waits for the first line and then checks that it is the only one: one incomplete load, one
    // line.
    EXPECT_TRUE(QTest::qWaitFor([&] { return refusals() > 0; }, 20000));
    EXPECT_EQ(refusals(), 1);
    view->grab().save(MirelTest::screenshotPath(QStringLiteral("plugin-web-view-unsealed-") + QString::fromUtf8(GetParam())));

    // This load must have the removed script again, although the test does not put it back.
    QTest::mouseClick(notice->findChild<QPushButton*>(QStringLiteral("pluginWebPageReload")), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return evaluate(QStringLiteral("window.ready === true")).toBool(); }, 30000));
    EXPECT_EQ(evaluate(sealedPage).toString().toStdString(), sealedAnswer);
    EXPECT_FALSE(notice->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Scripts, PluginWebViewLoadCheckTest,
                         ::testing::Values("mirel-bridge", "mirel-network-seal", "mirel-link-gesture", "mirel-courier"),
                         [](const ::testing::TestParamInfo<const char*>& script) {
                             // Test names take no hyphens, so mirel-network-seal becomes
                             // mirelnetworkseal.
                             return QString::fromUtf8(script.param).remove(u'-').toStdString();
                         });

} // namespace
