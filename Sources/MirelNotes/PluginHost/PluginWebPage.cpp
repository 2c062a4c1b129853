#include "PluginWebPage.h"

#include "MirelNotesCore/Platform/AppLogger.h"

#include <QColor>
#include <QWebEngineProfile>
#include <QWebEngineScript>

#include <utility>

namespace {

// The address of the link (an HTML or SVG anchor, or an image map's area),
// as the document resolves it, that holds `element`; "" when none does.
const char* const linkOfElement = R"JS(
function linkOf(element) {
  var link = element && element.closest ? element.closest("a[href], area[href], a[*|href]") : null;
  if (!link) return "";
  if (typeof link.href === "string") return link.href;
  var written = link.getAttribute("href") || link.getAttributeNS("http://www.w3.org/1999/xlink", "href");
  return written ? new URL(written, document.baseURI).href : "";
}
)JS";

// Run in the application's world, whose built-ins the page cannot replace;
// open shadow trees are entered, as a click enters them.
QString linkAtScript(QPointF point)
{
    return QStringLiteral("(function (x, y) {%1\n"
                          "  var element = document.elementFromPoint(x, y);\n"
                          "  while (element && element.shadowRoot) {\n"
                          "    var inner = element.shadowRoot.elementFromPoint(x, y);\n"
                          "    if (!inner || inner === element) break;\n"
                          "    element = inner;\n"
                          "  }\n"
                          "  return linkOf(element);\n"
                          "})(%2, %3)")
        .arg(QString::fromUtf8(linkOfElement))
        .arg(point.x())
        .arg(point.y());
}

QString focusedLinkScript()
{
    return QStringLiteral("(function () {%1\n"
                          "  var element = document.activeElement;\n"
                          "  while (element && element.shadowRoot && element.shadowRoot.activeElement)\n"
                          "    element = element.shadowRoot.activeElement;\n"
                          "  return linkOf(element);\n"
                          "})()")
        .arg(QString::fromUtf8(linkOfElement));
}

} // namespace

PluginWebPage::PluginWebPage(QWebEngineProfile* profile, LinkOpener links, QObject* parent)
    : QWebEnginePage(profile, parent)
    , m_links(std::move(links))
{
    setBackgroundColor(Qt::transparent);
    connect(this, &QWebEnginePage::featurePermissionRequested, this, &PluginWebPage::denyPermission);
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
    if (!m_asking)
        followLink(url);
    else if (m_waitingLinks.size() < maxWaitingLinks)
        m_waitingLinks.append(url);
    else
        refuseLink(url);
    return false;
}

void PluginWebPage::noteUserClick(QPointF point)
{
    const qreal zoom = zoomFactor() > 0 ? zoomFactor() : 1.0;
    armLink(linkAtScript(point / zoom));
}

void PluginWebPage::noteUserKey()
{
    armLink(focusedLinkScript());
}

void PluginWebPage::armLink(const QString& script)
{
    const quint64 gesture = ++m_gesture;
    m_asking = true;
    m_armedLink.reset();
    runJavaScript(script, QWebEngineScript::ApplicationWorld,
                  [this, gesture, alive = std::weak_ptr<bool>(m_alive)](const QVariant& href) {
                      if (!alive.expired())
                          linkFound(gesture, href);
                  });
}

void PluginWebPage::linkFound(quint64 gesture, const QVariant& href)
{
    if (gesture != m_gesture)
        return; // a later click or key asks again
    m_asking = false;
    // Counted from the answer: the page answers only once its own handlers
    // of the click, however long they run, are done.
    m_gestureDeadline = QDeadlineTimer(userGestureLifetimeMs);
    const QString address = href.toString();
    if (!address.isEmpty())
        m_armedLink = QUrl(address);
    for (const QUrl& url : std::exchange(m_waitingLinks, {}))
        followLink(url);
}

void PluginWebPage::followLink(const QUrl& url)
{
    if (takeArmedLink(url))
        m_links.open(url);
    else
        refuseLink(url);
}

bool PluginWebPage::takeArmedLink(const QUrl& url)
{
    if (!m_armedLink || m_gestureDeadline.hasExpired() || *m_armedLink != url)
        return false;
    m_armedLink.reset();
    return true;
}

void PluginWebPage::refuseLink(const QUrl& url)
{
    AppLogger::log(QStringLiteral("A plug-in page followed a link without a click on it; it was not opened: %1")
                       .arg(url.toDisplayString()),
                   QStringLiteral("plugins"), LogEntry::Level::warning);
    Q_EMIT linkRefused(url);
}

QWebEnginePage* PluginWebPage::createWindow(WebWindowType)
{
    return nullptr;
}

void PluginWebPage::denyPermission(const QUrl& origin, Feature feature)
{
    setFeaturePermission(origin, feature, PermissionDeniedByUser);
}
