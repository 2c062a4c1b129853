/*
 * Runs two probe scripts in a web page after each successful load, one per script world, and emits
 * missing() when a probe does not answer true. The application's world is asked first, and the
 * page's own world only if that passed, so one load leads to at most one signal. The answers
 * arrive later, in callbacks that use a weak pointer to m_alive to notice that this object is
 * gone.
 */
#include "PluginPageLoadCheck.h"

#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>

PluginPageLoadCheck::PluginPageLoadCheck(QWebEnginePage& page, bool sealExpected, QObject* parent)
    : QObject(parent)
    , m_page(page)
    , m_sealExpected(sealExpected)
{
    connect(&page, &QWebEnginePage::loadFinished, this, &PluginPageLoadCheck::check);
}

QString PluginPageLoadCheck::applicationWorldProbe()
{
    // In JavaScript typeof null is also 'object', hence the separate test against null.
    return QStringLiteral("typeof window.mirelLinkGesture === 'object' && window.mirelLinkGesture !== null"
                          " && typeof QWebChannel === 'function' && typeof qt === 'object'");
}

// With sealExpected false the script's !%1 becomes !false, and the bridge test alone decides.
// Otherwise the frames are walked from the top down: a frame whose document throws on access is of
// another origin and counts as sealed, as the page's scripts cannot reach into it, while a single
// unsealed frame makes the whole answer false.
QString PluginPageLoadCheck::pageWorldProbe(bool sealExpected)
{
    // A sealed name is an own property of the window that nothing can
    // change: a page that defines one so itself has only sealed itself.
    return QStringLiteral(R"JS(
(function () {
  var bridged = typeof window.mirel === "object" && window.mirel !== null && typeof window.mirel.query === "function";
  if (!bridged || !%1) return bridged;
  var names = ["RTCPeerConnection", "webkitRTCPeerConnection", "WebTransport", "Worker", "SharedWorker"];
  function sealed(win) {
    return names.every(function (name) {
      var held = Object.getOwnPropertyDescriptor(win, name);
      return held !== undefined && held.value === undefined && !held.writable && !held.configurable;
    });
  }
  function allSealed(win) {
    var reachable = true;
    try { reachable = win.document !== null; } catch (e) { return true; }
    if (!reachable || !sealed(win)) return false;
    for (var i = 0; i < win.length; i += 1) if (!allSealed(win[i])) return false;
    return true;
  }
  return allSealed(window);
})()
)JS")
        .arg(sealExpected ? QStringLiteral("true") : QStringLiteral("false"));
}

// A load stopped or refused has no document of the page to check.
void PluginPageLoadCheck::check(bool ok)
{
    if (!ok)
        return;
    m_page.runJavaScript(applicationWorldProbe(), QWebEngineScript::ApplicationWorld,
                         [this, alive = std::weak_ptr<bool>(m_alive)](const QVariant& present) {
                             if (alive.expired())
                                 return;
                             // An invalid QVariant converts to false, so a probe without a usable
                             // result counts as missing too.
                             if (!present.toBool())
                                 Q_EMIT missing(QStringLiteral("its link gestures or its bridge's courier"));
                             else
                                 checkPageWorld();
                         });
}

void PluginPageLoadCheck::checkPageWorld()
{
    m_page.runJavaScript(pageWorldProbe(m_sealExpected), QWebEngineScript::MainWorld,
                         [this, alive = std::weak_ptr<bool>(m_alive)](const QVariant& present) {
                             if (alive.expired())
                                 return;
                             if (!present.toBool())
                                 Q_EMIT missing(QStringLiteral("its bridge or its network seal"));
                         });
}
