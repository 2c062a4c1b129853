#include "PluginWebPage.h"

#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/LogLine.h"

#include <QColor>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// Run in the application's world of every frame as the frame's document is
// made, before any script of the page: its listeners on the window, in the
// capturing phase, are the first to see each of the user's presses and keys,
// before the page's own handlers can put a link under the pointer or move the
// focus. The top frame keeps what the latest press and release, or Return,
// was on: the address of a link the user pressed and released on, as it read
// at the press, or of the link that had the focus when Return went down, if
// the user's own press or Tab put the focus there: a page that moves the focus
// to a link of its own while the user types in a field gets no later Return.
// Never a link that holds the field the user pressed or typed in. A press or a
// key in a frame clears what the top frame kept; links in frames never open.
// The engine's own events only: a page cannot make a trusted one.
const char* const linkGestureScript = R"JS(
(function () {
  var lifetime = %1;
  var own = { pressed: null, pressedHref: "", armed: "", armedAt: 0 };
  var topFrame = window.top === window;
  if (topFrame) window.mirelLinkGesture = own;
  function kept() {
    if (topFrame) return own;
    try { if (window.top.mirelLinkGesture) return window.top.mirelLinkGesture; } catch (e) {}
    return own;
  }
  function isLink(element) { return element.matches("a[href], area[href], a[*|href]"); }
  function isField(element) {
    return element.isContentEditable === true || ["input", "textarea", "select"].indexOf(element.localName) >= 0;
  }
  function hrefOf(link) {
    if (typeof link.href === "string") return link.href;
    var written = link.getAttribute("href") || link.getAttributeNS("http://www.w3.org/1999/xlink", "href");
    return written ? new URL(written, document.baseURI).href : "";
  }
  function elementsOf(event) {
    return event.composedPath().filter(function (node) { return node.nodeType === Node.ELEMENT_NODE; });
  }
  // The link the event's target lies in, through open shadow trees; none
  // when a field comes first.
  function linkOf(event) {
    var elements = elementsOf(event);
    for (var i = 0; i < elements.length; i += 1) {
      if (isField(elements[i])) return null;
      if (isLink(elements[i])) return elements[i];
    }
    return null;
  }
  // The focus the engine moves for the latest of the user's events, a press or
  // Tab, after the page's handlers of it ran and within its task, is the
  // user's; a focus moved in a handler, for another event or later is not.
  var userFocused = null, focusingEvent = null;
  ["pointerdown", "mousedown", "pointerup", "mouseup", "click", "keydown", "keyup"].forEach(function (name) {
    window.addEventListener(name, function (event) {
      if (!event.isTrusted) return;
      focusingEvent = event;
      setTimeout(function () { if (focusingEvent === event) focusingEvent = null; }, 0);
    }, true);
  });
  window.addEventListener("focusin", function (event) {
    var by = focusingEvent;
    var own = by !== null && by.eventPhase === Event.NONE && !by.defaultPrevented &&
              (by.type === "mousedown" || by.key === "Tab");
    userFocused = own ? elementsOf(event)[0] : null;
  }, true);
  window.addEventListener("pointerdown", function (event) {
    if (!event.isTrusted) return;
    var gesture = kept();
    gesture.armed = "";
    gesture.pressed = topFrame && event.button === 0 ? linkOf(event) : null;
    gesture.pressedHref = gesture.pressed ? hrefOf(gesture.pressed) : "";
  }, true);
  window.addEventListener("pointerup", function (event) {
    if (!event.isTrusted) return;
    var gesture = kept();
    var link = topFrame && event.button === 0 ? linkOf(event) : null;
    gesture.armed = link && link === gesture.pressed ? gesture.pressedHref : "";
    gesture.armedAt = Date.now();
    gesture.pressed = null;
  }, true);
  window.addEventListener("keydown", function (event) {
    if (!event.isTrusted) return;
    var gesture = kept();
    var focused = elementsOf(event)[0];
    var onLink = topFrame && event.key === "Enter" && focused && focused === userFocused && !isField(focused) &&
                 isLink(focused);
    gesture.pressed = null;
    gesture.armed = onLink ? hrefOf(focused) : "";
    gesture.armedAt = Date.now();
  }, true);
})();
)JS";

// Hands over, once, what the latest gesture may open; "" when nothing, or
// when the gesture is too old.
const char* const takeArmedLinkScript = R"JS(
(function (lifetime) {
  var gesture = window.mirelLinkGesture;
  if (!gesture) return "";
  var armed = gesture.armed;
  gesture.armed = "";
  return Date.now() - gesture.armedAt <= lifetime ? armed : "";
})(%1)
)JS";

} // namespace

PluginWebPage::PluginWebPage(QWebEngineProfile* profile, LinkOpener links, QObject* parent)
    : QWebEnginePage(profile, parent)
    , m_links(std::move(links))
{
    setBackgroundColor(Qt::transparent);
    connect(this, &QWebEnginePage::featurePermissionRequested, this, &PluginWebPage::denyPermission);
    connect(this, &QWebEnginePage::visibleChanged, this, &PluginWebPage::followVisibility);
    m_dialogLog.setSingleShot(true);
    connect(&m_dialogLog, &QTimer::timeout, this, &PluginWebPage::logDialogs);
    QWebEngineScript gestures;
    gestures.setName(QStringLiteral("mirel-link-gesture"));
    gestures.setSourceCode(QString::fromUtf8(linkGestureScript).arg(userGestureLifetimeMs));
    gestures.setInjectionPoint(QWebEngineScript::DocumentCreation);
    gestures.setWorldId(QWebEngineScript::ApplicationWorld);
    gestures.setRunsOnSubFrames(true);
    scripts().insert(gestures);
}

PluginWebPage::~PluginWebPage()
{
    if (m_dialogsUnlogged > 0)
        logDialogs();
}

void PluginWebPage::open(const QUrl& url)
{
    m_url = url;
    m_loading = true;
    load(url);
}

bool PluginWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (!isMainFrame)
        return true; // frames stay behind the interceptor and have no bridge
    if (m_loading && url == m_url) {
        m_loading = false;
        return true;
    }
    const QUrl current = this->url().isEmpty() ? m_url : this->url();
    if (url.adjusted(QUrl::RemoveFragment) == current.adjusted(QUrl::RemoveFragment) && url.hasFragment())
        return true;
    if (type != NavigationTypeLinkClicked || LinkOpener::decide(url) != LinkOpener::Decision::openNow)
        return false;
    weighLink(url);
    return false;
}

void PluginWebPage::noteUserGesture()
{
    m_gestureDeadline = QDeadlineTimer(userGestureLifetimeMs);
}

void PluginWebPage::weighLink(const QUrl& url)
{
    if (m_gestureDeadline.hasExpired() || m_waitingLinks.size() >= maxWaitingLinks) {
        refuseLink(url);
        return;
    }
    m_waitingLinks.append(url);
    if (m_waitingLinks.size() > 1)
        return; // the page is being asked already
    // The page gave the link its address before it asked for it, so what its
    // world kept of the gesture is there when this arrives.
    runJavaScript(QString::fromUtf8(takeArmedLinkScript).arg(userGestureLifetimeMs),
                  QWebEngineScript::ApplicationWorld,
                  [this, alive = std::weak_ptr<bool>(m_alive)](const QVariant& href) {
                      if (!alive.expired())
                          decideWaitingLinks(href.toString());
                  });
}

void PluginWebPage::decideWaitingLinks(const QString& armed)
{
    std::optional<QUrl> armedLink;
    if (!armed.isEmpty())
        armedLink = QUrl(armed);
    for (const QUrl& url : std::exchange(m_waitingLinks, {})) {
        if (armedLink && *armedLink == url) {
            armedLink.reset();
            m_links.open(url);
        } else {
            refuseLink(url);
        }
    }
}

void PluginWebPage::refuseLink(const QUrl& url)
{
    AppLogger::logCounted(QStringLiteral("A plug-in page followed a link without a click on it; it was not opened: %1")
                              .arg(LogLine::address(url)),
                          QStringLiteral("plugins"), LogEntry::Level::warning);
    Q_EMIT linkRefused(url);
}

QWebEnginePage* PluginWebPage::createWindow(WebWindowType)
{
    return nullptr;
}

// A modal dialog would hold the window for as long as the page keeps asking.
void PluginWebPage::javaScriptAlert(const QUrl&, const QString&)
{
    noteDialog();
}

bool PluginWebPage::javaScriptConfirm(const QUrl&, const QString&)
{
    noteDialog();
    return false;
}

bool PluginWebPage::javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*)
{
    noteDialog();
    return false;
}

void PluginWebPage::noteDialog()
{
    if (m_dialogsUnlogged++ == 0)
        m_dialogsSince.start();
    if (m_dialogsSince.hasExpired(dialogLogIntervalMs)) {
        logDialogs();
        return;
    }
    const qint64 sinceLine = m_dialogLogged.isValid() ? m_dialogLogged.elapsed() : dialogLogIntervalMs;
    m_dialogLog.start(int(std::max<qint64>(dialogQuietMs, dialogLogIntervalMs - sinceLine)));
}

void PluginWebPage::logDialogs()
{
    m_dialogLog.stop();
    m_dialogLogged.start();
    AppLogger::log(QStringLiteral("A plug-in page asked for %1 dialog(s); none was shown, each was answered at once")
                       .arg(std::exchange(m_dialogsUnlogged, 0)),
                   QStringLiteral("plugins"), LogEntry::Level::info);
}

// A hidden page would go on costing its timers and animations for nothing.
void PluginWebPage::followVisibility(bool visible)
{
    setLifecycleState(visible ? LifecycleState::Active : LifecycleState::Frozen);
}

void PluginWebPage::denyPermission(const QUrl& origin, Feature feature)
{
    setFeaturePermission(origin, feature, PermissionDeniedByUser);
}
