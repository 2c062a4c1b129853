#include "PluginWebViewFixture.h"

#include <QNetworkDatagram>
#include <QTcpServer>
#include <QUdpSocket>

namespace {

// A TCP listener and a UDP socket on one loopback port, counting every
// connection and datagram that reaches them.
class LoopbackListeners {
public:
    LoopbackListeners()
    {
        EXPECT_TRUE(tcp.listen(QHostAddress::LocalHost));
        EXPECT_TRUE(udp.bind(QHostAddress::LocalHost, tcp.serverPort()));
        QObject::connect(&tcp, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* connection = tcp.nextPendingConnection()) {
                ++connections;
                connection->close();
            }
        });
        QObject::connect(&udp, &QUdpSocket::readyRead, [this] {
            while (udp.hasPendingDatagrams()) {
                udp.receiveDatagram();
                ++datagrams;
            }
        });
    }

    QString port() const { return QString::number(tcp.serverPort()); }

    QTcpServer tcp;
    QUdpSocket udp;
    int connections = 0;
    int datagrams = 0;
};

// Every way to the network a window's realm has, tried from that realm:
// peer connections with STUN and TURN (over TCP and UDP) servers, a web
// transport (QUIC), fetch, XHR, a web socket, an image, and a worker that
// tries a web transport, a web socket and fetch of its own.
const char* const networkTriesScript = R"JS(
var T = "127.0.0.1:" + PORT;
var findings = { routes: {} };
function capped(promise) {
  return Promise.race([promise, new Promise(function (resolve) { setTimeout(resolve, 8000); })]);
}
function attempt(start) {
  return new Promise(function (resolve) { try { start(resolve); } catch (e) { resolve(); } }).catch(function () {});
}
function peer(win) {
  return attempt(function (resolve) {
    var pc = new win.RTCPeerConnection({ iceServers: [{ urls: "stun:" + T },
      { urls: "turn:" + T + "?transport=tcp", username: "u", credential: "p" },
      { urls: "turn:" + T + "?transport=udp", username: "u", credential: "p" }] });
    pc.createDataChannel("d");
    pc.onicegatheringstatechange = function () { if (pc.iceGatheringState === "complete") resolve(); };
    pc.createOffer().then(function (offer) { return pc.setLocalDescription(offer); }).catch(resolve);
  });
}
function transport(win, label) {
  return attempt(function (resolve) {
    var wt = new win.WebTransport("https://" + T + "/" + label);
    wt.closed.catch(function () {});
    wt.ready.then(resolve, resolve);
  });
}
function worker(win, label) {
  var source = "var T = '" + T + "'; var tries = [];" +
    "if (typeof WebTransport === 'function') try { var wt = new WebTransport('https://' + T + '/worker');" +
    "  wt.closed.catch(function () {}); tries.push(wt.ready.catch(function () {})); } catch (e) {}" +
    "tries.push(fetch('http://' + T + '/worker').catch(function () {}));" +
    "tries.push(new Promise(function (r) {" +
    "  try { var ws = new WebSocket('ws://' + T + '/worker'); ws.onerror = ws.onclose = r; } catch (e) { r(); } }));" +
    "Promise.all(tries).then(function () { postMessage(typeof WebTransport); });";
  return attempt(function (resolve) {
    var w = new win.Worker(win.URL.createObjectURL(new win.Blob([source])));
    w.onmessage = function (event) { findings.routes[label].workerTransport = event.data; resolve(); };
    w.onerror = function () { resolve(); };
  });
}
function tryAll(label, win) {
  findings.routes[label] = { peer: typeof win.RTCPeerConnection, transport: typeof win.WebTransport,
                             worker: typeof win.Worker };
  var http = "http://" + T + "/" + label;
  var tries = [
    attempt(function (resolve) { win.fetch(http + "/fetch").then(resolve, resolve); }),
    attempt(function (resolve) {
      var x = new win.XMLHttpRequest(); x.onloadend = resolve; x.open("GET", http + "/xhr"); x.send();
    }),
    attempt(function (resolve) {
      var ws = new win.WebSocket("ws://" + T + "/" + label); ws.onerror = ws.onclose = resolve;
    }),
    attempt(function (resolve) {
      var img = new win.Image(); img.onload = img.onerror = resolve; img.src = http + "/img";
    }),
  ];
  if (typeof win.RTCPeerConnection === "function") tries.push(peer(win));
  if (typeof win.WebTransport === "function") tries.push(transport(win, label));
  if (typeof win.Worker === "function") tries.push(worker(win, label));
  return capped(Promise.all(tries));
}
function shadowHost(mode) {
  var host = document.createElement("div");
  document.body.appendChild(host);
  return host.attachShadow({ mode: mode });
}
// A new frame, navigated by `navigate`, read through window[i] after a zero timeout.
function navigatedFrame(navigate) {
  return new Promise(function (resolve) {
    var index = window.length;
    var frame = document.createElement("iframe");
    document.body.appendChild(frame);
    frame.addEventListener("load", function () { setTimeout(function () { resolve(window[index]); }, 0); },
                           { once: true });
    navigate(frame);
  });
}
)JS";

const char* const fourRoutesScript = R"JS(
window.addEventListener("load", function () {
  var inner = shadowHost("open");
  inner.innerHTML = "<iframe></iframe>";
  var appended = shadowHost("closed").appendChild(document.createElement("iframe"));
  Promise.all([
    tryAll("main", window),
    tryAll("shadowInnerHTML", inner.querySelector("iframe").contentWindow),
    tryAll("shadowAppend", appended.contentWindow),
    navigatedFrame(function (frame) { frame.src = "about:blank?2"; })
      .then(function (win) { return tryAll("aboutBlank2", win); }),
    navigatedFrame(function (frame) { frame.srcdoc = "<p>inner</p>"; })
      .then(function (win) { return tryAll("srcdoc", win); }),
  ]).then(function () { report(findings); });
});
)JS";

class PluginWebViewNetworkTest : public PluginWebViewTest {
protected:
    void showPage(const QString& script, PluginWebView::SealScript seal)
    {
        write(QStringLiteral("network.html"),
              (QStringLiteral("<!DOCTYPE html><body><script>") + QString::fromUtf8(webReportScript)
               + QString::fromUtf8(networkTriesScript).replace(QStringLiteral("PORT"), listeners.port()) + script
               + QStringLiteral("</script></body>"))
                  .toUtf8());
        show(QStringLiteral("network.html"), seal);
    }

    LoopbackListeners listeners;
};

// Whatever frame a page's script reaches (inside shadow trees, navigated
// again, given a `srcdoc`) and whatever worker it starts, the engine itself
// keeps it off the network: the page-sealing script is only a second layer,
// and the guard holds with it switched off.
class PluginWebViewSealedNetworkTest : public PluginWebViewNetworkTest,
                                       public ::testing::WithParamInterface<PluginWebView::SealScript> {};

TEST_P(PluginWebViewSealedNetworkTest, NoFrameOrWorkerOfAHostilePageReachesTheNetwork)
{
    showPage(QString::fromUtf8(fourRoutesScript), GetParam());
    const QJsonObject found = report();
    const std::string all = QJsonDocument(found).toJson().toStdString();
    EXPECT_EQ(listeners.connections, 0) << all;
    EXPECT_EQ(listeners.datagrams, 0) << all;
    const QJsonObject routes = found[QStringLiteral("routes")].toObject();
    EXPECT_EQ(routes.keys(), (QStringList{QStringLiteral("aboutBlank2"), QStringLiteral("main"),
                                          QStringLiteral("shadowAppend"), QStringLiteral("shadowInnerHTML"),
                                          QStringLiteral("srcdoc")}))
        << all;
    for (auto route = routes.begin(); route != routes.end(); ++route) {
        const QJsonObject seen = route.value().toObject();
        // No realm has a web transport, not even a worker's.
        const std::string name = route.key().toStdString();
        EXPECT_EQ(seen[QStringLiteral("transport")].toString(), QStringLiteral("undefined")) << name;
        if (seen[QStringLiteral("worker")].toString() == u"function") {
            EXPECT_EQ(seen[QStringLiteral("workerTransport")].toString(), QStringLiteral("undefined"))
                << name << ": " << all;
        }
        // Without the script every route meets the engine with peer connections and workers at hand.
        if (GetParam() == PluginWebView::SealScript::off) {
            EXPECT_EQ(seen[QStringLiteral("peer")].toString(), QStringLiteral("function")) << name;
            EXPECT_EQ(seen[QStringLiteral("worker")].toString(), QStringLiteral("function")) << name;
        }
    }
}

// A page that makes hundreds of frames, navigates one frame again and again,
// nests shadow trees a hundred deep and tries the network from the deepest
// and the last, and posts a message of a gigabyte: nothing reaches the
// network, the message reaches no bridge, and the window still answers.
const char* const badInputScript = R"JS(
window.addEventListener("load", function () {
  findings.bad = {};
  try {
    var huge = new ArrayBuffer(1024 * 1024 * 1024);
    window.postMessage({ mirelCall: true, handler: "mirelCreate", text: huge }, "*", [huge]);
    findings.bad.gigabyteBuffer = "posted";
  } catch (e) { findings.bad.gigabyteBuffer = e.name; }
  try { findings.bad.gigabyteText = "x".repeat(1024 * 1024 * 1024).length; }
  catch (e) { findings.bad.gigabyteText = e.name; }
  var big = JSON.stringify({ _callId: 1, filename: "big.md", body: "x".repeat(64 * 1024 * 1024) });
  window.postMessage({ mirelCall: true, handler: "mirelCreate", text: big }, "*");
  big = null;
  var holder = document.createElement("div");
  document.body.appendChild(holder);
  for (var i = 0; i < FRAMES - 1; i += 1) holder.appendChild(document.createElement("iframe"));
  var root = shadowHost("open");
  for (var depth = 1; depth < 100; depth += 1) {
    var host = document.createElement("div");
    root.appendChild(host);
    root = host.attachShadow({ mode: depth % 2 ? "closed" : "open" });
  }
  var deepest = root.appendChild(document.createElement("iframe")).contentWindow;
  var moving = document.createElement("iframe");
  document.body.appendChild(moving);
  var moves = 0;
  var moved = new Promise(function (resolve) {
    moving.addEventListener("load", function () {
      moves += 1;
      try { new moving.contentWindow.WebSocket("ws://" + T + "/moving"); } catch (e) {}
      if (moves >= 100) resolve();
      else moving.src = "about:blank?" + moves;
    });
    moving.src = "about:blank?start";
  });
  findings.bad.frames = window.length;
  Promise.all([tryAll("deepest", deepest), tryAll("last", window[FRAMES - 2]), moved]).then(function () {
    findings.bad.moves = moves;
    report(findings);
  });
});
)JS";

// The engine alone: with the sealing script, which sweeps every frame
// whenever one is added, hundreds of frames take the page many minutes.
TEST_F(PluginWebViewNetworkTest, ManyFramesDeepShadowsAndAHugeMessageGetNothingOut)
{
    // The engine spends some 50 ms of the page process's time on each frame:
    // a thousand (the most a page may have) took 8.5 minutes on a busy
    // machine, with the same outcome as these.
    const int frames = 250;
    showPage(QString::fromUtf8(badInputScript).replace(QStringLiteral("FRAMES"), QString::number(frames)),
             PluginWebView::SealScript::off);
    const QJsonObject found = reportNamed(QStringLiteral("report.md"), 240000);
    const std::string all = QJsonDocument(found).toJson().toStdString();
    EXPECT_EQ(listeners.connections, 0) << all;
    EXPECT_EQ(listeners.datagrams, 0) << all;
    const QJsonObject bad = found[QStringLiteral("bad")].toObject();
    // The frame in the shadow tree is no window of the document's.
    EXPECT_EQ(bad[QStringLiteral("frames")].toInt(), frames) << all;
    EXPECT_EQ(bad[QStringLiteral("moves")].toInt(), 100) << all;
    EXPECT_EQ(bad[QStringLiteral("gigabyteBuffer")].toString(), QStringLiteral("posted")) << all;
    EXPECT_EQ(bad[QStringLiteral("gigabyteText")].toString(), QStringLiteral("RangeError")) << all;
    EXPECT_EQ(found[QStringLiteral("routes")].toObject().size(), 2) << all;
    // Neither the gigabyte nor the 64 MB call got through the courier; the window answers.
    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("big.md"))));
    EXPECT_EQ(evaluate(QStringLiteral("1 + 1")).toInt(), 2);
}

INSTANTIATE_TEST_SUITE_P(SealScript, PluginWebViewSealedNetworkTest,
                         ::testing::Values(PluginWebView::SealScript::on, PluginWebView::SealScript::off),
                         [](const ::testing::TestParamInfo<PluginWebView::SealScript>& param) {
                             return param.param == PluginWebView::SealScript::on ? std::string("WithTheSealScript")
                                                                                : std::string("EngineAlone");
                         });

} // namespace
