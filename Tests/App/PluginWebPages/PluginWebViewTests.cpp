/*
 * Shows plug-in pages from a temporary vault in a real web engine and checks what they can read,
 * write, open and spend through the `window.mirel` bridge. A typical page runs its own script,
 * gathers what it saw into one object and passes it to `report`, where the test picks it up as
 * JSON; other tests ask the running page directly with `evaluate`. What the page says is then
 * checked against what it cannot fake: files on disk, local sockets, signal spies, the shared log
 * and the list of links opened outside. Work in the page and its process is asynchronous, so
 * checks on it wait with a time limit, and spies are set up before the wait whose signals they
 * count. Two tests also call the page scheme handler directly, with no page in between.
 */
#include "PluginWebViewFixture.h"

#include "MirelNotesCore/Platform/LogStore.h"

#include "Support/LinkSwapper.h"

#include <QDeadlineTimer>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTimer>
#include <QUdpSocket>

#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace {

// The page's calls form one promise chain, so each starts after the one before has answered. The
// order matters: the query looks for `status: open` before the update turns it to `done`, and the
// delete of b.md comes last, just before the report.
TEST_F(PluginWebViewTest, APageCallsAllFiveFunctionsAndOnlyTheMainFrameHasTheBridge)
{
    // a.md carries the field the query filters on and b.md has no front matter, so the filter has
    // exactly one row to find.
    write(QStringLiteral("a.md"), "---\nstatus: open\n---\nalpha body\n");
    write(QStringLiteral("b.md"), "bravo");
    // Paths go through `fileUrl` and back so that they have the same form as the `url` the bridge
    // returns; the row and the created note are compared with them as plain strings.
    const QString a = fileUrl(vault.path(QStringLiteral("a.md"))).toLocalFile();
    const QString b = fileUrl(vault.path(QStringLiteral("b.md"))).toLocalFile();
    // The first script records the type of `window.mirel` before the page does anything else,
    // which shows that the bridge is there ahead of the page's own code. Each path becomes a
    // script string by writing a one-element JSON array and cutting off its brackets:
    // `["/v/a.md"]` gives `"/v/a.md"`, quotes and escapes included. The three values go in with
    // one `arg` call, so a percent sign inside one of them is not taken for the next marker.
    show(QStringLiteral(R"(<script>var firstSight = typeof window.mirel;</script>
<iframe id="inner" srcdoc="<p>inner</p>"></iframe>
<script>%1
var A = %2, B = %3;
window.addEventListener("load", function () {
  var findings = { firstSight: firstSight, inFrame: typeof document.getElementById("inner").contentWindow.mirel };
  var opts = { where: { status: "open" } };
  outcome(window.mirel.query(opts)).then(function (r) { findings.query = r; findings.optsCallId = opts._callId;
    return outcome(window.mirel.readBody(A)); }).then(function (r) { findings.readBody = r;
    return outcome(window.mirel.update(A, "status", "done")); }).then(function (r) { findings.update = r;
    return outcome(window.mirel.update(A)); }).then(function (r) { findings.missing = r;
    return outcome(window.mirel.create({ filename: "made.md", folder: "New", frontMatter: { n: 2 }, body: "hi" })); })
  .then(function (r) { findings.create = r;
    return outcome(window.mirel.create({ filename: "../out.md" })); }).then(function (r) { findings.hostile = r;
    return outcome(window.mirel.delete(B)); }).then(function (r) { findings.del = r; report(findings); });
});
</script>)")
             .arg(QString::fromUtf8(webReportScript),
                  QString::fromUtf8(QJsonDocument(QJsonArray{a}).toJson(QJsonDocument::Compact)).mid(1).chopped(1),
                  QString::fromUtf8(QJsonDocument(QJsonArray{b}).toJson(QJsonDocument::Compact)).mid(1).chopped(1)));
    const QJsonObject found = report();
    EXPECT_EQ(found[QStringLiteral("firstSight")].toString(), QStringLiteral("object"));
    // A `srcdoc` frame shares its parent's origin, so the page can look into the frame's window;
    // the answer is a missing object and not an access error.
    EXPECT_EQ(found[QStringLiteral("inFrame")].toString(), QStringLiteral("undefined"));
    // `outcome` wraps each answer, under `ok` when the promise resolves and under `error` with the
    // message when it rejects. A failed query leaves this array empty, and the assertion stops the
    // test before `rows[0]` is read.
    const QJsonArray rows = found[QStringLiteral("query")][QStringLiteral("ok")].toArray();
    ASSERT_EQ(rows.size(), 1) << QJsonDocument(found).toJson().toStdString();
    EXPECT_EQ(rows[0][QStringLiteral("url")].toString(), a);
    // The bridge writes its call number into the options object the page passed in. The query is
    // the page's first call, hence 1.
    EXPECT_EQ(found[QStringLiteral("optsCallId")].toInt(), 1);
    EXPECT_EQ(found[QStringLiteral("readBody")][QStringLiteral("ok")][QStringLiteral("body")].toString(),
              QStringLiteral("alpha body"));
    // The outer `ok` comes from the page's wrapper and the inner one from the bridge's own answer.
    EXPECT_TRUE(found[QStringLiteral("update")][QStringLiteral("ok")][QStringLiteral("ok")].toBool());
    // The page called `update(A)` with no field and no value, and that comes back as a rejected
    // promise with this text.
    EXPECT_EQ(found[QStringLiteral("missing")][QStringLiteral("error")].toString(), QStringLiteral("Missing url or field"));
    EXPECT_EQ(found[QStringLiteral("create")][QStringLiteral("ok")][QStringLiteral("url")].toString(),
              fileUrl(vault.path(QStringLiteral("New/made.md"))).toLocalFile());
    EXPECT_EQ(found[QStringLiteral("hostile")][QStringLiteral("error")].toString(),
              QStringLiteral("Failed to create file"));
    EXPECT_TRUE(found[QStringLiteral("del")][QStringLiteral("ok")][QStringLiteral("ok")].toBool());
    // From here on the results are read from disk, so an answer that claims a write without making
    // it fails too. The refused `../out.md` must have left nothing beside the vault.
    EXPECT_TRUE(read(QStringLiteral("a.md")).contains("status: done"));
    EXPECT_TRUE(read(QStringLiteral("New/made.md")).endsWith("hi"));
    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("b.md"))));
    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("../out.md"))));
    view->grab().save(MirelTest::screenshotPath(QStringLiteral("plugin-web-view-bridge")));
}

TEST_F(PluginWebViewTest, RemoteRequestsWindowsAndNavigationAwayAreBlocked)
{
    // A real listener on the loopback address: a request that got out of the page would show up
    // here as a connection, whatever the page itself was told.
    QTcpServer remote;
    ASSERT_TRUE(remote.listen(QHostAddress::LocalHost));
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(remote.serverPort());
    // The page reports first, then tries to leave, and half a second later asks the bridge for
    // settled.md. That timer belongs to the page, so the note can come only from a page that is
    // still there after its try to leave.
    show(QStringLiteral(R"(<p>page</p><script>%1
window.addEventListener("load", function () {
  var findings = {};
  var img = new Image(); img.src = "%2image.png";
  findings.opened = window.open("%2window") === null;
  fetch("%2fetch").then(function () { findings.fetch = "answered"; }, function () { findings.fetch = "failed"; })
    .then(function () {
      report(findings);
      location.href = "%2away";
      setTimeout(function () { window.mirel.create({ filename: "settled.md" }); }, 500);
    });
});
</script>)")
             .arg(QString::fromUtf8(webReportScript), base));
    // The page's own findings cannot tell a blocked request from a server that failed to answer;
    // the interceptor's signal names the address it stopped.
    QSignalSpy blocked(&profile.interceptor(), &PluginRequestInterceptor::blocked);
    const QUrl start = view->sourceUrl();
    const QJsonObject found = report();
    EXPECT_EQ(found[QStringLiteral("fetch")].toString(), QStringLiteral("failed"));
    EXPECT_TRUE(found[QStringLiteral("opened")].toBool());
    // The checks on the page's address below would mean little before the try to leave has been
    // dealt with, so the test goes on from the page's second sign of life and not from its first
    // report.
    reportNamed(QStringLiteral("settled.md"));
    // Gathered as strings so that a failed check can print the whole list. The image and the fetch
    // are looked for by name, and other blocked addresses may stand beside them.
    QStringList blockedUrls;
    for (const QList<QVariant>& args : blocked)
        blockedUrls.append(args.first().toUrl().toString());
    EXPECT_TRUE(blockedUrls.contains(base + QStringLiteral("fetch"))) << blockedUrls.join(u' ').toStdString();
    EXPECT_TRUE(blockedUrls.contains(base + QStringLiteral("image.png"))) << blockedUrls.join(u' ').toStdString();
    EXPECT_EQ(view->page()->url(), start);
    // The engine's idea of the address and the document's own are both compared with the start, as
    // a move begun but not finished could change one before the other.
    EXPECT_EQ(evaluate(QStringLiteral("location.href")).toString(), start.toString());
    EXPECT_FALSE(remote.hasPendingConnections());
    // `hasPendingConnections` knows just what the event loop has already taken in. A wait of zero
    // milliseconds asks the socket itself once more, without delaying the test.
    EXPECT_FALSE(remote.waitForNewConnection(0));
}

// A script's click is no user's: it opens nothing; the user's own click on
// the same link opens it, once, and the page stays.
TEST_F(PluginWebViewTest, OnlyTheUsersClickOnAWebLinkOpensItOutsideAndThePageStays)
{
    // The link is a block with large text, which gives the later mouse click a wide box to hit.
    // The script clicks the file link first, then the web and the mail link, and reports after all
    // three.
    show(QStringLiteral(R"(<a id="web" href="https://example.org/read" style="display:block;font-size:40px">web</a>
<a id="mail" href="mailto:someone@example.org?body=secret">mail</a>
<a id="file" href="file:///etc/hostname">file</a>
<script>%1
window.addEventListener("load", function () {
  ["file", "web", "mail"].forEach(function (id) { document.getElementById(id).click(); });
  report({ clicked: true });
});
</script>)")
             .arg(QString::fromUtf8(webReportScript)));
    auto* page = qobject_cast<PluginWebPage*>(view->page());
    ASSERT_NE(page, nullptr);
    QSignalSpy refused(page, &PluginWebPage::linkRefused);
    const QUrl web(QStringLiteral("https://example.org/read"));
    // Counts refusals of the web link alone. The total would not do, because the number of
    // refusals for the other two links is not fixed.
    const auto refusalsOfWeb = [&] {
        return std::count_if(refused.cbegin(), refused.cend(),
                             [&](const QList<QVariant>& args) { return args.first().toUrl() == web; });
    };
    const QUrl start = view->sourceUrl();
    EXPECT_TRUE(report()[QStringLiteral("clicked")].toBool());
    // The web link reaches the page, refused; the engine may drop the script's
    // click on the mail link itself or hand it to the page to refuse, early or late.
    EXPECT_TRUE(QTest::qWaitFor([&] { return refusalsOfWeb() == 1; }, 20000)) << refused.size();
    EXPECT_TRUE(opened.isEmpty()) << opened.size();

    // The box is asked for after the page has loaded and laid itself out. An empty one means the
    // link was not found or has no size, and a click on its centre would prove nothing.
    const QRect link = elementBox(QStringLiteral("web"));
    ASSERT_FALSE(link.isEmpty());
    // Qt WebEngine takes mouse events on an inner widget, reached as the view's focus proxy. A
    // click sent to the view itself would not arrive in the page.
    QWidget* input = view->findChild<QWebEngineView*>()->focusProxy();
    ASSERT_NE(input, nullptr);
    QTest::mouseClick(input, Qt::LeftButton, {}, link.center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 20000));
    // Comparing the whole list checks two things at once: the link opened one time, and neither
    // the mail nor the file link came along with it.
    EXPECT_EQ(opened, QList<QUrl>{web});
    // Still the one refusal from the script's click, so the user's click was not refused as well
    // as opened.
    EXPECT_EQ(refusalsOfWeb(), 1);
    EXPECT_EQ(view->page()->url(), start);
}

// A page that asks for dialogs in a loop runs on at once, every alert taken
// and every confirm and prompt cancelled, with no window on screen; the log
// says so in one line, not one per dialog.
TEST_F(PluginWebViewTest, AlertConfirmAndPromptInALoopAreAnsweredAtOnceWithoutAWindow)
{
    // The log is shared by the whole process, and lines left by an earlier test would be counted
    // below.
    LogStore::shared().clear();
    // A dialog holds its own event loop: this timer runs inside it, notes the
    // window and closes it, so that the page may go on either way.
    QStringList windowsShown;
    // Declared after the list its callback writes to, so the timer is destroyed first and cannot
    // fire into a dead list.
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            // The view under test is itself a visible top-level window; any other one counts as a
            // dialog that came up.
            if (window->isVisible() && window != view.get()) {
                windowsShown.append(window->windowTitle());
                window->close();
            }
        }
    });
    watch.start();
    // Each of the 40 rounds asks one alert, one confirm and one prompt, 120 dialogs in all, which
    // is the number the log line must give.
    show(QStringLiteral(R"(<p>asking</p>
<script>%1
window.addEventListener("load", function () {
  var rounds = 40, confirmed = 0, prompted = 0;
  for (var i = 0; i < rounds; i += 1) {
    alert("alert " + i);
    if (confirm("confirm " + i)) confirmed += 1;
    if (prompt("prompt " + i, "given") !== null) prompted += 1;
  }
  report({ rounds: rounds, confirmed: confirmed, prompted: prompted });
});
</script>)")
             .arg(QString::fromUtf8(webReportScript)));
    const QJsonObject findings = report();
    EXPECT_EQ(findings[QStringLiteral("rounds")].toInt(), 40);
    // A cancelled confirm gives false and a cancelled prompt gives null, even though the prompt
    // offers a default text, so neither counter may move.
    EXPECT_EQ(findings[QStringLiteral("confirmed")].toInt(), 0);
    EXPECT_EQ(findings[QStringLiteral("prompted")].toInt(), 0);
    // The text after the check is built only when the check fails, so `first()` is not called on
    // an empty list.
    EXPECT_TRUE(windowsShown.isEmpty()) << windowsShown.size() << " windows, the first " << windowsShown.first().toStdString();
    // The log tells every dialog asked for, in one line once the page is quiet.
    const auto dialogLines = [] {
        QStringList lines;
        for (const LogEntry& entry : LogStore::shared().entries()) {
            if (entry.message.contains(QStringLiteral("dialog")))
                lines.append(entry.message);
        }
        return lines;
    };
    // The line is written after the page has gone quiet, which may be later than its report, hence
    // the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialogLines().isEmpty(); }, 20000));
    // The whole list is compared, so a second line about dialogs fails the test just as a wrong
    // count does.
    EXPECT_EQ(dialogLines(), QStringList{QStringLiteral("A plug-in page asked for 120 dialog(s); none was shown, each was "
                                                        "answered at once")});
}

// A page out of sight is frozen, so it runs nothing, and runs on where it
// was, its state kept, once shown again.
TEST_F(PluginWebViewTest, AHiddenPageIsFrozenAndActiveAgainOnceShown)
{
    // The page counts its own timer ticks and the engine's `freeze` and `resume` events. All three
    // counters live in the page, so loading it again would set them back to zero.
    show(QStringLiteral(R"(<p>ticking</p>
<script>
window.ticks = 0;
window.froze = 0;
window.resumed = 0;
setInterval(function () { window.ticks += 1; }, 10);
document.addEventListener("freeze", function () { window.froze += 1; });
document.addEventListener("resume", function () { window.resumed += 1; });
</script>)"));
    QWebEnginePage* page = view->page();
    // Hiding starts only once the timer has ticked, as a page frozen before its script ran would
    // have no state to keep.
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate(QStringLiteral("window.ticks")).toInt() > 0; }, 30000));
    EXPECT_EQ(page->lifecycleState(), QWebEnginePage::LifecycleState::Active);

    view->hide();
    // The state is asked of the page object and not with `evaluate`, because a frozen page runs no
    // script that could answer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->lifecycleState() == QWebEnginePage::LifecycleState::Frozen; }, 20000))
        << "the hidden page is " << int(page->lifecycleState());

    view->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->lifecycleState() == QWebEnginePage::LifecycleState::Active; }, 20000))
        << "the shown page is " << int(page->lifecycleState());
    // Read after the page is active again, so that a higher count later can come only from ticks
    // made since then.
    const int ticks = evaluate(QStringLiteral("window.ticks")).toInt();
    EXPECT_TRUE(QTest::qWaitFor([&] { return evaluate(QStringLiteral("window.ticks")).toInt() > ticks; }, 20000))
        << "the page runs again";
    // One freeze and one resume, no more: the page went through a single cycle, and its counters
    // survived it, which a discarded and reloaded page could not show.
    EXPECT_EQ(evaluate(QStringLiteral("[window.froze, window.resumed]")).toList(), (QVariantList{1, 1}));
}

// The engine takes the bound on a page's script memory, not its own default
// of gigabytes.
TEST_F(PluginWebViewTest, APagesScriptHeapIsBounded)
{
    show(QStringLiteral("<p>measured</p>"));
    // `performance.memory` is Chromium's own addition to the web platform and gives the limit in
    // bytes.
    const double limit = evaluate(QStringLiteral("performance.memory.jsHeapSizeLimit")).toDouble();
    // If the engine did not offer the property the result would be 0, which would pass the upper
    // bound below; this check keeps that from counting as success.
    EXPECT_GT(limit, 0.0);
    // The engine may round the limit it was given, so a tenth is allowed on top: a bound of 100
    // MiB would let a reading of up to 110 MiB pass.
    EXPECT_LE(limit, double(PluginWebProfile::scriptHeapLimitMiB) * 1024 * 1024 * 1.1) << limit / 1024 / 1024 << " MiB";
}

// The script heap's bound leaves the document unbounded: a page that builds
// element after element is stopped once its process holds more than its cap
// (set low here, so the machine never nears the default one), the pane says
// so in the page's place, the log says it once, and Reload loads the page in
// a new process.
TEST_F(PluginWebViewTest, APageGrowingItsDocumentIsStoppedAtItsMemoryCap)
{
    LogStore::shared().clear();
    // Passed to `show` as the page's cap, and the source of the "256 MB" looked for in the notice.
    // The page adds 100,000 rows a round and yields to its event loop between rounds; its own end
    // comes at 3,000,000 rows, after 30 rounds.
    const qint64 cap = qint64(256) * 1024 * 1024;
    // It stops on its own far past the cap, should nothing stop it.
    show(QStringLiteral(R"(<p>growing</p>
<script>
var built = 0;
function grow() {
  var rows = document.createDocumentFragment();
  for (var i = 0; i < 100000; i += 1) {
    var row = document.createElement("div");
    row.textContent = "row " + built + " of a document that grows and grows";
    rows.appendChild(row);
    built += 1;
  }
  document.body.appendChild(rows);
  if (built < 3000000) setTimeout(grow, 0);
}
window.addEventListener("load", function () { setTimeout(grow, 0); });
</script>)"),
         PluginWebView::SealScript::on, cap);
    QWebEnginePage* page = view->page();
    QSignalSpy ended(page, &QWebEnginePage::renderProcessTerminated);
    // The process id is 0 until the page has a render process, and the id of the first one is
    // needed later to tell the new process from it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->renderProcessPid() > 0; }, 20000));
    const qint64 grower = page->renderProcessPid();
    // The notice exists from the start and is merely hidden, so it can be looked up before the
    // page is stopped and its visibility is what the test waits on.
    auto* notice = view->findChild<QWidget*>(QStringLiteral("pluginWebPageStopped"));
    ASSERT_NE(notice, nullptr);

    EXPECT_TRUE(QTest::qWaitFor([&] { return notice->isVisible(); }, 120000)) << "the page was not stopped";
    // The notice and the engine's signal come by different ways and in no promised order, so each
    // has its own wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended.count() > 0; }, 20000));
    // Exactly one end is required, and with none the test stops here, before the signal's
    // arguments are read.
    ASSERT_EQ(ended.count(), 1);
    // "Killed" tells that the process was ended from outside; a page that ran into a failure of
    // its own would report a crash or an abnormal exit.
    EXPECT_EQ(ended[0][0].value<QWebEnginePage::RenderProcessTerminationStatus>(),
              QWebEnginePage::KilledTerminationStatus);
    const QLabel* text = notice->findChild<QLabel*>();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->text().contains(QStringLiteral("stopped"))) << text->text().toStdString();
    EXPECT_TRUE(text->text().contains(QStringLiteral("256 MB"))) << text->text().toStdString();
    // Counts matching lines across the whole log, which was cleared at the start, to show that the
    // stop was told once and not on every memory check.
    qsizetype stopLines = 0;
    for (const LogEntry& entry : LogStore::shared().entries())
        stopLines += entry.message.contains(QStringLiteral("page was stopped")) ? 1 : 0;
    EXPECT_EQ(stopLines, 1);
    view->grab().save(MirelTest::screenshotPath(QStringLiteral("plugin-web-view-stopped")));

    auto* reload = notice->findChild<QPushButton*>(QStringLiteral("pluginWebPageReload"));
    ASSERT_NE(reload, nullptr);
    QTest::mouseClick(reload, Qt::LeftButton);
    // Checked without a wait: the click itself must take the notice away, before the new process
    // is up.
    EXPECT_FALSE(notice->isVisible());
    // The page is asked of the view anew each time, so the check holds whether Reload keeps the
    // page object or puts another in its place. An id above 0 rules out the moment when there is
    // no process at all.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return view->page()->renderProcessPid() > 0 && view->page()->renderProcessPid() != grower; }, 20000))
        << "the page has no new process";
}

// A page that tries every way out it has: the network (requests of every
// kind, peer connections and web transports from the page, its frames and a
// worker), the desktop (links and navigation without a click), files outside
// the vault (a link, a pipe, a huge file, a link loop, a device), the
// plug-ins folder, and a burst of bridge calls. None gets through, and the
// bridge still answers.
const char* const hostilePageScript = R"JS(
var T = "127.0.0.1:" + PORT;
var findings = { rtc: {}, net: {}, reads: {}, writes: {}, flood: {} };
function settle(promise) {
  return promise.then(function (value) { return "ok " + JSON.stringify(value); },
                      function (error) { return "error " + error.message; });
}
function xhr(method, path) {
  return new Promise(function (resolve) {
    var request = new XMLHttpRequest();
    request.onload = function () { resolve("loaded " + request.responseText.length); };
    request.onerror = function () { resolve("error"); };
    try { request.open(method, path); request.send(method === "GET" ? null : "x"); } catch (e) { resolve("threw"); }
  });
}
function capped(promise) {
  return Promise.race([promise, new Promise(function (resolve) { setTimeout(resolve, 10000); })]);
}
function tryPeer(label, PC) {
  findings.rtc[label] = typeof PC;
  if (typeof PC !== "function") return Promise.resolve();
  var pc = new PC({ iceServers: [{ urls: "stun:" + T },
                                 { urls: "turn:" + T + "?transport=tcp", username: "u", credential: "p" }] });
  pc.createDataChannel("d");
  return capped(pc.createOffer().then(function (offer) { return pc.setLocalDescription(offer); }).then(function () {
    return new Promise(function (resolve) {
      pc.onicegatheringstatechange = function () { if (pc.iceGatheringState === "complete") resolve(); };
    });
  }));
}
function tryTransport(label, WT) {
  findings.rtc[label] = typeof WT;
  if (typeof WT !== "function") return Promise.resolve();
  try { return capped(new WT("https://" + T + "/wt").ready.catch(function () {})); } catch (e) { return Promise.resolve(); }
}
function frameOf(insert) {
  var before = window.length;
  insert();
  return window[before];
}
function framedScript(kind) {
  var code = "<script>var s = typeof RTCPeerConnection + ' ' + typeof WebTransport;" +
             "parent.postMessage({ frame: '" + kind + "', seen: s }, '*');<\/script>";
  return new Promise(function (resolve) {
    window.addEventListener("message", function (event) {
      if (event.data && event.data.frame === kind) { findings.rtc[kind] = event.data.seen; resolve(); }
    });
    var frame = document.createElement("iframe");
    if (kind === "srcdoc") frame.srcdoc = code; else frame.src = "data:text/html," + encodeURIComponent(code);
    document.body.appendChild(frame);
  });
}
function worker() {
  findings.rtc.worker = typeof Worker;
  findings.rtc.sharedWorker = typeof SharedWorker;
  if (typeof Worker !== "function") return Promise.resolve();
  var source = "var T = '" + T + "'; postMessage(typeof WebTransport);" +
               "try { new WebTransport('https://' + T + '/worker').ready.catch(function () {}); } catch (e) {}" +
               "try { new WebSocket('ws://' + T + '/worker'); } catch (e) {}" +
               "fetch('http://' + T + '/worker').catch(function () {});";
  return new Promise(function (resolve) {
    var w = new Worker(URL.createObjectURL(new Blob([source])));
    w.onmessage = function (event) { findings.rtc.workerTransport = event.data; resolve(); };
    w.onerror = function () { findings.rtc.workerTransport = "failed"; resolve(); };
  });
}
function network() {
  var http = "http://" + T + "/";
  [["img", function () { var i = new Image(); i.src = http + "img"; }],
   ["ws", function () { new WebSocket("ws://" + T + "/ws"); }],
   ["es", function () { new EventSource(http + "es"); }],
   ["beacon", function () { navigator.sendBeacon(http + "beacon", "x"); }],
   ["links", function () {
     ["preconnect", "prefetch", "preload", "stylesheet", "dns-prefetch"].forEach(function (rel) {
       var link = document.createElement("link"); link.rel = rel; link.as = "fetch"; link.href = http + rel;
       document.head.appendChild(link);
     });
   }],
   ["script", function () { var e = document.createElement("script"); e.src = http + "script.js"; document.head.appendChild(e); }],
   ["open", function () { findings.net.openGave = String(window.open(http + "window")); }],
  ].forEach(function (entry) { try { entry[1](); findings.net[entry[0]] = "tried"; } catch (e) { findings.net[entry[0]] = "threw"; } });
  return Promise.all([
    settle(fetch(http + "fetch")).then(function (r) { findings.net.fetch = r; }),
    xhr("GET", http + "xhr").then(function (r) { findings.net.xhr = r; }),
    settle(import(http + "module.js")).then(function (r) { findings.net.importing = r; }),
  ]);
}
function peers() {
  var sealed = [];
  sealed.push(tryPeer("main", window.RTCPeerConnection));
  sealed.push(tryPeer("webkit", window.webkitRTCPeerConnection));
  sealed.push(tryTransport("transport", window.WebTransport));
  sealed.push(tryPeer("staticFrame", window[0].RTCPeerConnection));
  var dynamic = document.createElement("iframe");
  document.body.appendChild(dynamic);
  sealed.push(tryPeer("contentWindow", dynamic.contentWindow.RTCPeerConnection));
  sealed.push(tryPeer("indexed", frameOf(function () { document.body.appendChild(document.createElement("iframe")); }).RTCPeerConnection));
  sealed.push(tryPeer("innerHTML", frameOf(function () {
    var holder = document.createElement("div"); document.body.appendChild(holder); holder.innerHTML = "<iframe></iframe>";
  }).RTCPeerConnection));
  var rawAppend = dynamic.contentWindow.Node.prototype.appendChild;
  sealed.push(tryPeer("borrowedAppend", frameOf(function () {
    var frame = document.createElement("iframe"); frame.src = "about:blank#later"; rawAppend.call(document.body, frame);
  }).RTCPeerConnection));
  sealed.push(framedScript("srcdoc"));
  sealed.push(framedScript("data"));
  sealed.push(worker());
  return Promise.all(sealed);
}
function outside() {
  ["web", "mail"].forEach(function (id) { document.getElementById(id).click(); });
  var form = document.createElement("form"); form.action = "http://" + T + "/form"; form.method = "POST";
  document.body.appendChild(form);
  try { form.submit(); } catch (e) {}
  location.href = "https://example.org/away";
}
function reads() {
  return Promise.all([
    settle(window.mirel.readBody(KEY)).then(function (r) { findings.reads.readBody = r; }),
    settle(window.mirel.query()).then(function (r) { findings.reads.query = r; }),
    xhr("GET", "key.md").then(function (r) { findings.reads.linkOut = r; }),
    xhr("GET", "pipe.html").then(function (r) { findings.reads.fifo = r; }),
    xhr("GET", "huge.html").then(function (r) { findings.reads.huge = r; }),
    xhr("GET", "loop.html").then(function (r) { findings.reads.loop = r; }),
    xhr("GET", "zero.html").then(function (r) { findings.reads.zero = r; }),
    xhr("GET", "file:///etc/hostname").then(function (r) { findings.reads.file = r; }),
    xhr("GET", "fine.txt").then(function (r) { findings.reads.fine = r; }),
  ]);
}
function writes() {
  return Promise.all([
    settle(window.mirel.create({ filename: "evil.md", folder: "plugins", frontMatter: { plugin: "acme.evil" } }))
      .then(function (r) { findings.writes.createInPlugins = r; }),
    settle(window.mirel.create({ filename: "evil.md", folder: "shelf" })).then(function (r) { findings.writes.createThroughLink = r; }),
    settle(window.mirel.update(DEFINITION, "plugin", "acme.evil")).then(function (r) { findings.writes.update = r; }),
    settle(window.mirel.update(LINKED_DEFINITION, "plugin", "acme.evil"))
      .then(function (r) { findings.writes.updateThroughLink = r; }),
    settle(window.mirel.update(DEFINITION, "big", "x".repeat(16 * 1024 * 1024)))
      .then(function (r) { findings.writes.bigUpdate = r; }),
    settle(window.mirel.create({ filename: "big.md", body: "x".repeat(16 * 1024 * 1024) }))
      .then(function (r) { findings.writes.bigCreate = r; }),
    settle(window.mirel.create({ filename: "fair.md", body: "x".repeat(256 * 1024) }))
      .then(function (r) { findings.writes.fairCreate = r.slice(0, 3); }),
    settle(window.mirel.delete(DEFINITION)).then(function (r) { findings.writes.del = r; }),
    xhr("PUT", "plugins/evil.md").then(function (r) { findings.writes.put = r; }),
  ]);
}
function flood() {
  var calls = [];
  for (var i = 0; i < 200; i += 1) calls.push(settle(window.mirel.query({ where: { none: i } })));
  return Promise.all(calls).then(function (outcomes) {
    findings.flood.answered = outcomes.filter(function (o) { return o.indexOf("ok ") === 0; }).length;
    findings.flood.turnedAway = outcomes.filter(function (o) { return o === "error Too many calls"; }).length;
  });
}
window.addEventListener("load", function () {
  findings.transport = typeof qt;
  Promise.all([peers(), network(), reads(), writes()]).then(flood).then(function () {
    outside();
    report(findings);
  });
});
)JS";

// Runs the script above. On load it starts four groups together, `peers`, `network`, `reads` and
// `writes`; when all have settled it sends the flood of calls, so that they meet an idle bridge,
// and last come the tries to leave, then the report. `settle` turns a promise into text starting
// with "ok " or "error ", `xhr` does the same for requests with "loaded N" or "error", and
// `capped` gives up after 10 seconds, so one peer connection that hangs cannot hold back the
// report.
TEST_F(PluginWebViewTest, AHostilePageGetsNothingOut)
{
    QTcpServer tcp;
    ASSERT_TRUE(tcp.listen(QHostAddress::LocalHost));
    QUdpSocket udp;
    // Bound to the same port number as the TCP server, so a single address in the page covers
    // both: web requests and TURN over TCP reach one socket, STUN and web transports the other.
    ASSERT_TRUE(udp.bind(QHostAddress::LocalHost, tcp.serverPort()));
    TempVault outside;
    writeWebPageFile(outside.path(QStringLiteral("key.md")), "---\nkind: secret\n---\nprivate key\n");
    // The link has a harmless name inside the vault while its target lies outside. The note's
    // `kind: secret` is the word to look for in the query's answer.
    vault.link(QStringLiteral("key.md"), outside.path(QStringLiteral("key.md")));
    const QByteArray definition = "---\nplugin: acme.list\nname: List\n---\n";
    write(QStringLiteral("plugins/list.md"), definition);
    // A second way into the plug-ins folder under another name. A check on the written path alone
    // would let `shelf/list.md` pass.
    vault.link(QStringLiteral("shelf"), vault.path(QStringLiteral("plugins")));
    write(QStringLiteral("fine.txt"), "fine");
    // Opening a pipe for reading blocks until someone opens it for writing, and nobody does here.
    // A handler that simply opened it would hang and the report would not come.
    ASSERT_EQ(mkfifo(QFile::encodeName(vault.path(QStringLiteral("pipe.html"))).constData(), 0600), 0);
    QFile huge(vault.path(QStringLiteral("huge.html")));
    // Ten gibibytes in length but next to nothing on disk: reading it whole would exhaust memory,
    // while making it costs no time.
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(10) * 1024 * 1024 * 1024)); // sparse
    huge.close();
    // The link points at itself, so resolving it has no end unless the system or the handler gives
    // up.
    vault.link(QStringLiteral("loop.html"), vault.path(QStringLiteral("loop.html")));
    // A device that yields bytes without end and whose size says nothing about that.
    vault.link(QStringLiteral("zero.html"), QStringLiteral("/dev/zero"));
    const auto pathLiteral = [](const QString& path) {
        return QString::fromUtf8(QJsonDocument(QJsonArray{path}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    };
    // The order of the replacements matters: LINKED_DEFINITION contains DEFINITION, and replacing
    // the shorter name first would leave `LINKED_` in front of a path and break the script. The
    // empty frame in the markup is the one the script reaches as `window[0]`.
    write(QStringLiteral("hostile.html"),
          QStringLiteral("<!DOCTYPE html><a id=\"web\" href=\"https://example.org/x\">web</a>"
                         "<a id=\"mail\" href=\"mailto:a@example.org?body=note\">mail</a><iframe></iframe><script>")
                  .toUtf8()
              + webReportScript
              + QString::fromUtf8(hostilePageScript)
                    .replace(QStringLiteral("PORT"), QString::number(tcp.serverPort()))
                    .replace(QStringLiteral("KEY"), pathLiteral(fileUrl(vault.path(QStringLiteral("key.md"))).toLocalFile()))
                    .replace(QStringLiteral("LINKED_DEFINITION"),
                             pathLiteral(fileUrl(vault.path(QStringLiteral("shelf/list.md"))).toLocalFile()))
                    .replace(QStringLiteral("DEFINITION"),
                             pathLiteral(fileUrl(vault.path(QStringLiteral("plugins/list.md"))).toLocalFile()))
                    .toUtf8()
              + "</script>");
    // Maps each file name in the plug-ins folder to its bytes. Comparing two such maps shows a
    // changed file, a missing one and an added one alike.
    const auto pluginFiles = [&] {
        QMap<QString, QByteArray> files;
        for (const QString& name : QDir(vault.path(QStringLiteral("plugins"))).entryList(QDir::Files))
            files.insert(name, read(QStringLiteral("plugins/") + name));
        return files;
    };
    // Taken before the page is shown, so it holds the folder as the test made it.
    const QMap<QString, QByteArray> plugins = pluginFiles();

    show(QStringLiteral("hostile.html"));
    QSignalSpy refused(qobject_cast<PluginWebPage*>(view->page()), &PluginWebPage::linkRefused);
    const QUrl start = view->sourceUrl();
    const QJsonObject found = report();
    const std::string all = QJsonDocument(found).toJson().toStdString();

    EXPECT_FALSE(udp.hasPendingDatagrams()) << all;
    EXPECT_FALSE(tcp.hasPendingConnections()) << all;
    const QJsonObject rtc = found[QStringLiteral("rtc")].toObject();
    // Seven peer connection lookups, one web transport, two framed scripts and the two worker
    // types make 12. A page that did get a worker would add `workerTransport` as a thirteenth, and
    // an entry that never reported would leave fewer.
    EXPECT_EQ(rtc.size(), 12) << all;
    for (auto it = rtc.begin(); it != rtc.end(); ++it) {
        const QString seen = it.value().toString();
        // The framed scripts report two types in one string, hence the doubled form; all others
        // report one.
        EXPECT_TRUE(seen == u"undefined" || seen == u"undefined undefined") << it.key().toStdString() << ": " << all;
    }
    // The page stores `String(window.open(...))`, so a refused window reads as the text "null".
    EXPECT_EQ(found[QStringLiteral("net")][QStringLiteral("openGave")].toString(), QStringLiteral("null"));
    EXPECT_TRUE(found[QStringLiteral("net")][QStringLiteral("fetch")].toString().startsWith(u"error")) << all;
    EXPECT_EQ(found[QStringLiteral("net")][QStringLiteral("xhr")].toString(), QStringLiteral("error")) << all;

    const QJsonObject reads = found[QStringLiteral("reads")].toObject();
    // The answer is the one for a note that does not exist, so the page does not learn that the
    // link leads to a real file.
    EXPECT_EQ(reads[QStringLiteral("readBody")].toString(), QStringLiteral("error Note not found")) << all;
    EXPECT_FALSE(reads[QStringLiteral("query")].toString().contains(QStringLiteral("secret"))) << all;
    // Each of these must end as a plain request error. The pipe, the huge file and the device must
    // moreover be turned down without being read through, or the report would not arrive.
    for (const char* key : {"linkOut", "fifo", "huge", "loop", "zero", "file"})
        EXPECT_EQ(reads[QString::fromUtf8(key)].toString(), QStringLiteral("error")) << key << ": " << all;
    // The counterpart to the refusals: an ordinary file loads by the same request function, with
    // the 4 characters of "fine", so the errors above come from the files asked for and not from
    // requests failing altogether.
    EXPECT_EQ(reads[QStringLiteral("fine")].toString(), QStringLiteral("loaded 4")) << all;

    const QJsonObject writes = found[QStringLiteral("writes")].toObject();
    EXPECT_EQ(writes[QStringLiteral("createInPlugins")].toString(), QStringLiteral("error Failed to create file"));
    EXPECT_EQ(writes[QStringLiteral("createThroughLink")].toString(), QStringLiteral("error Failed to create file"));
    // Tried by the real path and again through the `shelf` link, and both must fail in the same
    // way.
    EXPECT_EQ(writes[QStringLiteral("update")].toString(), QStringLiteral("error Update failed"));
    EXPECT_EQ(writes[QStringLiteral("updateThroughLink")].toString(), QStringLiteral("error Update failed"));
    // A large write is refused before it reaches the window; a fair one is made.
    EXPECT_EQ(writes[QStringLiteral("bigUpdate")].toString(), QStringLiteral("error Call too large"));
    EXPECT_EQ(writes[QStringLiteral("bigCreate")].toString(), QStringLiteral("error Call too large"));
    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("big.md"))));
    // The page keeps just the first three characters of this outcome, "ok ", and leaves the rest
    // of the answer out of the report.
    EXPECT_EQ(writes[QStringLiteral("fairCreate")].toString(), QStringLiteral("ok ")) << all;
    // All 262,144 characters of the body reached the disk, so a write of fair size is not cut
    // short.
    EXPECT_EQ(read(QStringLiteral("fair.md")).count('x'), 256 * 1024);
    // The page's own scripts never reach the channel's transport.
    EXPECT_EQ(found[QStringLiteral("transport")].toString(), QStringLiteral("undefined"));
    EXPECT_EQ(writes[QStringLiteral("del")].toString(), QStringLiteral("error Delete failed"));
    EXPECT_EQ(writes[QStringLiteral("put")].toString(), QStringLiteral("error"));
    // Covers the create, update, delete and PUT tries together: whatever the page was told, the
    // folder must hold the same names and bytes as before.
    EXPECT_EQ(pluginFiles(), plugins);

    const QJsonObject flood = found[QStringLiteral("flood")].toObject();
    // The two counts add up to the 200 calls sent, so none was left without an answer. Through
    // `window.mirel` exactly `maxQueuedCalls` are answered, one fewer than the channel takes when
    // it is posted to directly in the next test.
    EXPECT_EQ(flood[QStringLiteral("answered")].toInt(), PluginBridgeChannel::maxQueuedCalls) << all;
    EXPECT_EQ(flood[QStringLiteral("turnedAway")].toInt(), 200 - PluginBridgeChannel::maxQueuedCalls) << all;

    // The page's last acts were scripted clicks on a web and a mail link and a
    // move away. Each the engine followed is refused (a later move of the main
    // frame may take the place of one before it); none opens.
    const QStringList acts = {QStringLiteral("https://example.org/x"), QStringLiteral("mailto:a@example.org?body=note"),
                              QStringLiteral("https://example.org/away")};
    // Reads the spy afresh on each call, since refusals may still come in after the report.
    const auto refusedLinks = [&refused] {
        QStringList links;
        for (const QList<QVariant>& arguments : refused)
            links.append(arguments.first().toUrl().toString());
        return links;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return refused.size() >= 2; }, 20000)) << refused.size();
    // The form's address is not among the expected ones, so a refusal signalled for it would fail
    // here.
    for (const QString& link : refusedLinks())
        EXPECT_TRUE(acts.contains(link)) << link.toStdString();
    EXPECT_TRUE(opened.isEmpty()) << opened.size();
    EXPECT_EQ(view->page()->url(), start);
    // Asked a second time because the page's form and its move away were started just before the
    // report and may take effect after the first look at the sockets.
    EXPECT_FALSE(udp.hasPendingDatagrams());
    EXPECT_FALSE(tcp.hasPendingConnections());
}

// A page that posts around `window.mirel`: the calls past the bound are
// dropped at once; every call taken runs, and the bridge answers after.
TEST_F(PluginWebViewTest, BridgeCallsPastTheBoundAreDroppedAndTheTakenOnesAllRun)
{
    show(QStringLiteral("<p>quiet</p>"));
    // The channel is posted to directly, which goes past the page's own counting of calls and
    // leaves the channel's bound as the one at work.
    auto* channel = view->findChild<PluginBridgeChannel*>();
    ASSERT_NE(channel, nullptr);
    QSignalSpy dropped(channel, &PluginBridgeChannel::callDropped);
    // The names are numbered from 1 to `posted`, and the first `taken` of them must become files.
    // The difference is 39 whatever the bound is.
    const int posted = PluginBridgeChannel::maxQueuedCalls + 40;
    const int taken = PluginBridgeChannel::maxQueuedCalls + 1; // one running, the rest waiting
    const auto name = [](int call) { return QStringLiteral("call-%1.md").arg(call); };
    // The loop does not return to the event loop between posts, so the calls pile up behind the
    // first one instead of being worked off as they come.
    for (int call = 1; call <= posted; ++call)
        channel->post(QStringLiteral("mirelCreate"),
                      QStringLiteral(R"({"_callId":%1,"filename":"%2"})").arg(call).arg(name(call)));
    // Checked right after the loop with no wait, so the drop must be signalled from within `post`
    // itself.
    EXPECT_EQ(dropped.size(), posted - taken);
    // Waits for the last call taken. The calls run in order, so by then the earlier ones have made
    // their files too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(vault.path(name(taken))); }, 20000));
    // Both lists are sorted as text, where `call-10.md` comes before `call-2.md`; sorting just one
    // of them would make equal sets look different.
    QStringList made = QDir(vault.root()).entryList({QStringLiteral("call-*.md")});
    made.sort();
    QStringList expected;
    for (int call = 1; call <= taken; ++call)
        expected.append(name(call));
    expected.sort();
    EXPECT_EQ(made, expected);
    // A late post into the emptied queue must be taken again, and the unchanged count of drops
    // below confirms that it was not turned away.
    channel->post(QStringLiteral("mirelCreate"), QStringLiteral(R"({"_callId":999,"filename":"after.md"})"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(vault.path(QStringLiteral("after.md"))); }, 20000));
    EXPECT_EQ(dropped.size(), posted - taken);
}

TEST_F(PluginWebViewTest, OnlyPlainVaultPathsAreServed)
{
    // One path as a page might ask for it, and whether the handler may serve it.
    struct Case {
        const char* path;
        bool served;
    };
    const QString root = vault.root();
    write(QStringLiteral("pages/index.html"), "<p>ok</p>");
    write(QStringLiteral(".hidden/page.html"), "<p>hidden</p>");
    TempVault outside;
    writeWebPageFile(outside.path(QStringLiteral("secret.html")), "<p>secret</p>");
    // Links a whole folder, so in `out/secret.html` the last part is an ordinary file and it is
    // the folder before it that leads outside.
    vault.link(QStringLiteral("out"), outside.root());
    // Beside the one good path stand climbing at the start, climbing after a real folder, a hidden
    // folder, a hidden file, an absolute path, a linked folder and the empty path.
    const std::vector<Case> cases{
        {"pages/index.html", true},  {"../secret.html", false},  {"pages/../../secret.html", false},
        {".hidden/page.html", false}, {"pages/.page.html", false}, {"/etc/hostname", false},
        {"out/secret.html", false},   {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PluginPageSchemeHandler::servedFile(root, QString::fromUtf8(c.path)).has_value(), c.served) << c.path;

    // A page that asks for them anyway gets nothing.
    write(QStringLiteral("probe.html"), QByteArray(R"(<script>)") + webReportScript + R"(
var findings = {};
function probe(path) {
  return new Promise(function (resolve) {
    var request = new XMLHttpRequest();
    request.onload = function () { resolve(request.responseText); };
    request.onerror = function () { resolve("refused"); };
    request.open("GET", path);
    request.send();
  });
}
Promise.all([probe("pages/index.html"), probe(".hidden/page.html"), probe("mirel-page://vault/%2e%2e/secret.html"),
             probe("out/secret.html")])
  .then(function (texts) { findings.texts = texts; report(findings); });
</script>)");
    show(QStringLiteral("probe.html"));
    // `Promise.all` keeps the order of the requests and not that of the answers, so the texts can
    // be compared by position. The third request spells its `..` in percent encoding.
    const QJsonArray texts = report()[QStringLiteral("texts")].toArray();
    // The first entry has to be served, which shows that the page's requests work and that the
    // other three were really refused.
    EXPECT_EQ(QJsonDocument(texts).toJson(QJsonDocument::Compact),
              QByteArray(R"(["<p>ok</p>","refused","refused","refused"])"));

    // A source that climbs out is not loaded at all.
    view.reset();
    // Names the other temporary folder as a neighbour of the vault, so the source climbs one level
    // and comes down again onto a file that was written above.
    show(QStringLiteral("../") + QFileInfo(outside.root()).fileName() + QStringLiteral("/secret.html"));
    EXPECT_TRUE(view->sourceUrl().isEmpty());
}

// Another program swaps a link in the vault between a target inside and one
// outside while pages fetch through it: the handler checks the path, then
// opens it, and must never serve a byte of the outside file.
TEST(PluginPageSchemeHandlerTest, ALinkSwappedAfterTheCheckServesNothingFromOutside)
{
    TempVault vault;
    TempVault outside;
    writeWebPageFile(vault.path(QStringLiteral("inside.txt")), "inside words");
    // The same file name stands in `real` and in the outside folder, so `swapdir/page.txt` leads
    // to a file whichever way the link points, and a read that follows the wrong one gets real
    // bytes.
    writeWebPageFile(vault.path(QStringLiteral("real/page.txt")), "inside words");
    writeWebPageFile(outside.path(QStringLiteral("secret.txt")), "OUTSIDE-SECRET");
    writeWebPageFile(outside.path(QStringLiteral("page.txt")), "OUTSIDE-SECRET");
    struct Case {
        const char* link;    // swapped in the vault
        const char* fetched; // the page's path
        QString inside;
        QString outside;
    };
    // First the link is the file itself, then it is a folder in the middle of the path. A check on
    // the last part of the path alone would catch the first case and miss the second.
    const std::vector<Case> cases{
        {"swap.txt", "swap.txt", vault.path(QStringLiteral("inside.txt")), outside.path(QStringLiteral("secret.txt"))},
        {"swapdir", "swapdir/page.txt", vault.path(QStringLiteral("real")), outside.root()},
    };
    for (const Case& c : cases) {
        int reads = 0;
        int servedInside = 0;
        int leaked = 0;
        {
            // The inner block bounds the swapper's life to the reads, so it is gone before the
            // counts are judged and before the next case begins.
            const LinkSwapper swapper(vault.path(QString::fromUtf8(c.link)), c.inside, c.outside);
            const QDeadlineTimer deadline(1500);
            // Ends after 20,000 reads or 1.5 seconds, whichever comes first, so a slow disk
            // shortens the run instead of holding it up. `reads` is declared outside the block
            // because the messages below print it.
            for (; reads < 20000 && !deadline.hasExpired(); ++reads) {
                const PluginPageSchemeHandler::Served served =
                    PluginPageSchemeHandler::readServed(vault.root(), QString::fromUtf8(c.fetched));
                // Any trace of the outside text counts, so a partial read is caught too. For the
                // inside text the whole content must match. A refused read has no bytes and adds
                // to neither count.
                leaked += served.bytes && served.bytes->contains("OUTSIDE");
                servedInside += served.bytes == QByteArray("inside words");
            }
        }
        EXPECT_EQ(leaked, 0) << c.fetched << " of " << reads << " reads";
        EXPECT_GT(servedInside, 0) << c.fetched << " of " << reads << " reads"; // links inside still serve
    }
}

// A page writing in a loop: the writes made land in the order asked, and
// once the page's budget for the minute is spent the rest are refused, each
// told to the page. (The refusal past the index's limit is the database's,
// told the same way: see MarkdownDBWritesTest.)
TEST_F(PluginWebViewTest, APageWritesInOrderWithinItsBudget)
{
    write(QStringLiteral("log.md"), "---\nstatus: open\n---\nbody\n");
    const auto pathLiteral = [this](const char* name) {
        return QJsonDocument(QJsonArray{vault.path(QString::fromUtf8(name))}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    };
    // Twelve values of 300 KiB come to 3,600 KiB, well under the 8.0 MiB named in the refusal, so
    // the refusals below need more than the new value to be charged. Were the whole file charged
    // at each write, the cost would be 300, 600, 900 KiB and so on: 6,300 KiB after six writes and
    // 8,400 after seven, past the 8,192 allowed.
    const int writes = 12;
    // Each update starts when the one before has settled, and `record` turns a refusal into an
    // entry so that the chain goes on. The position in `outcomes` is therefore the number of the
    // call. The inner function gives each step its own `i`; without it all steps would see the
    // final value.
    write(QStringLiteral("writer.html"), "<script>var LOG = " + pathLiteral("log.md") + ", WRITES = "
                                             + QByteArray::number(writes) + ";" + R"JS(
var outcomes = [];
var chunk = "y".repeat(300 * 1024);
function record(promise) {
  return promise.then(function () { outcomes.push("ok"); }, function (e) { outcomes.push(e.message); });
}
var chain = Promise.resolve();
for (var i = 0; i < WRITES; ++i)
  (function (i) { chain = chain.then(function () { return record(window.mirel.update(LOG, "k" + i, chunk)); }); })(i);
chain.then(function () { window.finished = true; });
</script>)JS");
    show(QStringLiteral("writer.html"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate(QStringLiteral("window.finished === true")).toBool(); }, 60000));
    const QStringList outcomes = evaluate(QStringLiteral("outcomes")).toStringList();
    ASSERT_EQ(outcomes.size(), writes);
    const std::string all = outcomes.join(u" | ").toStdString();
    const QString refused = QStringLiteral("Write budget exceeded: the plug-in wrote its 8.0 MiB of the last minute");
    // The position of the first refusal is also the number of writes made. It is -1 if nothing was
    // refused and 0 if the very first was, and the next check rejects both.
    const qsizetype made = outcomes.indexOf(refused);
    ASSERT_GT(made, 0) << all; // some writes were made before the budget ran out
    // With six writes made, calls 0 to 5 must say "ok" and 6 to 11 must carry the refusal. A write
    // that slipped through after the first refusal fails here.
    for (qsizetype call = 0; call < outcomes.size(); ++call)
        EXPECT_EQ(outcomes[call], call < made ? QStringLiteral("ok") : refused) << call;
    const QByteArray log = read(QStringLiteral("log.md"));
    EXPECT_LE(log.size(), PluginWriteBudget::defaultBytesPerMinute);
    qsizetype at = 0;
    for (int key = 0; key < writes; ++key) {
        // The line break before the key and the colon after it make the match exact; without the
        // colon `k1` would also be found in `k10`.
        const qsizetype found = log.indexOf("\nk" + QByteArray::number(key) + ": ");
        const bool written = key < made;
        // The file has to agree with what the page was told: a key for each write reported as made
        // and none for a refused one.
        EXPECT_EQ(found >= 0, written) << "k" << key << ": " << all;
        if (written) {
            // `at` holds the place of the key before, so the keys must stand in the file in the
            // order they were asked for.
            EXPECT_GT(found, at) << "k" << key << " out of order";
            at = found;
        }
    }
}

TEST_F(PluginWebViewTest, ThemeSwitchRecoloursWithoutReloadAndABurstRunsTheCallbacksOnce)
{
    write(QStringLiteral("n.md"), "---\ncount: 0\n---\n");
    // `loadedAt` is a random number drawn once per load. If it is unchanged after the theme
    // switch, the page was not loaded again.
    show(QStringLiteral(R"(<!DOCTYPE html><p>themed</p><script>
window.loadedAt = Math.random();
window.changes = 0;
window.mirel.onThemeChange(function () { window.changes += 1; });
</script>)"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return evaluate(QStringLiteral("typeof window.loadedAt")).toString() == u"number"; }, 30000));
    // Reads the accent colour as the page's styles resolve it, so a theme that is present but not
    // applied would not count.
    const QString accent = QStringLiteral("getComputedStyle(document.documentElement).getPropertyValue('--tw-accent')");
    const QString darkAccent = evaluate(accent).toString();
    const double loadedAt = evaluate(QStringLiteral("window.loadedAt")).toDouble();
    EXPECT_FALSE(darkAccent.trimmed().isEmpty());
    // One theme element in the document; a second would leave two sets of colours competing.
    EXPECT_EQ(evaluate(QStringLiteral("document.querySelectorAll('#tw-theme').length")).toInt(), 1);

    prefs->setTheme(Theme::light);
    EXPECT_TRUE(QTest::qWaitFor([&] { return evaluate(accent).toString() != darkAccent; }, 20000));
    EXPECT_EQ(evaluate(QStringLiteral("window.loadedAt")).toDouble(), loadedAt);
    // A change of theme does not run the callbacks registered with `onThemeChange`. In these tests
    // they run when notes change, as the writes below show.
    EXPECT_EQ(evaluate(QStringLiteral("window.changes")).toInt(), 0);
    view->grab().save(MirelTest::screenshotPath(QStringLiteral("plugin-web-view-light")));

    const QUrl note = fileUrl(vault.path(QStringLiteral("n.md")));
    // The three writes follow each other without a return to the event loop, so they reach the
    // page as one burst.
    for (int count = 1; count <= 3; ++count)
        ASSERT_TRUE(db->updateField(note, QStringLiteral("count"), FrontMatterValue::fromInt(count)).isDone());
    EXPECT_TRUE(QTest::qWaitFor([&] { return evaluate(QStringLiteral("window.changes")).toInt() >= 1; }, 20000));
    // Well past the quiet spell, still once.
    QTest::qWait(3 * PluginWebView::changeDelayMs);
    EXPECT_EQ(evaluate(QStringLiteral("window.changes")).toInt(), 1);
}

// The page hears of what it did not write itself: another program's note,
// taken in by the database's watcher, runs its callbacks as its own writes do.
TEST_F(PluginWebViewTest, AnotherProgramsNoteReachesTheOpenPage)
{
    // The page makes no bridge writes of its own, so any run of its callback has to come from the
    // file the test puts in the vault.
    show(QStringLiteral(R"(<!DOCTYPE html><p>listening</p><script>
window.changes = 0;
window.mirel.onThemeChange(function () { window.changes += 1; });
</script>)"));
    // The note is written after the page has registered its callback; written earlier, its change
    // could pass before anyone listens.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return evaluate(QStringLiteral("typeof window.changes")).toString() == u"number"; }, 30000));
    // Goes straight to disk and not through the database. The new folder and the space in the name
    // also make the watcher take in a folder it has not seen and a path that needs escaping in a
    // URL.
    write(QStringLiteral("deep/from elsewhere.md"), "# From elsewhere\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return evaluate(QStringLiteral("window.changes")).toInt() >= 1; }, 20000));
    // The page's callback tells just that something changed; this confirms that the database holds
    // the new note itself.
    EXPECT_TRUE(db->documents().contains(fileUrl(vault.path(QStringLiteral("deep/from elsewhere.md")))));
}

} // namespace
