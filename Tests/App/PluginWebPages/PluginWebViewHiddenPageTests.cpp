#include "PluginWebViewFixture.h"

#include "MirelNotes/PluginHost/PluginPageHiddenWatch.h"

#include "MirelNotesCore/Platform/LogStore.h"

#include <algorithm>

namespace {

// A page out of sight is frozen; one whose script never yields takes no
// freeze, and neither grows nor keeps a core busy there: its process is
// ended while hidden, and it loads again when it shows.
TEST_F(PluginWebViewTest, AHiddenPageThatNeverYieldsIsEndedAndLoadsAgainWhenShown)
{
    show(QStringLiteral(R"(<p>busy when hidden</p><script>
sessionStorage.setItem("loads", String(Number(sessionStorage.getItem("loads") || 0) + 1));
document.addEventListener("visibilitychange", function () { if (document.hidden) for (;;) {} });
</script>)"));
    QWebEnginePage* page = view->page();
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate(QStringLiteral("sessionStorage.getItem('loads')")).toString() == u"1"; },
                                30000));
    const qint64 busy = page->renderProcessPid();
    ASSERT_GT(busy, 0);
    QSignalSpy ended(page, &QWebEnginePage::renderProcessTerminated);

    view->hide();
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->lifecycleState() == QWebEnginePage::LifecycleState::Frozen; }, 20000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended.count() > 0; }, 60000)) << "the hidden page runs on";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !PluginPageHiddenWatch::cpuTime(busy).has_value(); }, 20000))
        << "its process is still there";
    EXPECT_FALSE(view->isVisible());

    view->show();
    // The page comes back as a new one, with a session of its own.
    EXPECT_NE(view->page(), page);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return view->page()->renderProcessPid() > 0 && view->page()->renderProcessPid() != busy; }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return evaluate(QStringLiteral("sessionStorage.getItem('loads')")).toString() == u"1"; },
                                30000))
        << "the page did not load again";
}

// The memory cap holds while the page is out of sight: a page that starts
// taking memory as it hides is stopped there (the cap is low here, so the
// machine never nears the default one), before it has used the processor
// time a hidden page may.
TEST_F(PluginWebViewTest, AHiddenPageTakingMemoryIsStoppedAtItsCapWhileHidden)
{
    LogStore::shared().clear();
    const qint64 cap = qint64(256) * 1024 * 1024;
    // It stops taking memory on its own at 2 GB, should nothing stop it.
    show(QStringLiteral(R"(<p>growing when hidden</p><script>
window.ready = true;
document.addEventListener("visibilitychange", function () {
  if (!document.hidden) return;
  var kept = [];
  while (kept.length < 128) { var block = new Uint8Array(16 * 1024 * 1024); block.fill(1); kept.push(block); }
  for (;;) {}
});
</script>)"),
         PluginWebView::SealScript::on, cap);
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate(QStringLiteral("window.ready === true")).toBool(); }, 30000));
    auto* notice = view->findChild<QWidget*>(QStringLiteral("pluginWebPageStopped"));
    ASSERT_NE(notice, nullptr);

    view->hide();
    const auto stoppedForMemory = [] {
        const QList<LogEntry> entries = LogStore::shared().entries();
        return std::any_of(entries.cbegin(), entries.cend(), [](const LogEntry& entry) {
            return entry.message.startsWith(QStringLiteral("A plug-in page was stopped: its process held"));
        });
    };
    EXPECT_TRUE(QTest::qWaitFor(stoppedForMemory, 60000)) << "the hidden page was not stopped for its memory";
    EXPECT_FALSE(view->isVisible());
    view->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return notice->isVisible(); }, 20000));
}

} // namespace
