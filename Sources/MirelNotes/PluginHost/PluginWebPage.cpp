#include "PluginWebPage.h"

#include "MirelNotesCore/Platform/AppLogger.h"

#include <QColor>
#include <QWebEngineProfile>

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
    if (takeUserGesture()) {
        m_links.open(url);
    } else {
        AppLogger::log(QStringLiteral("A plug-in page followed a link without a click; it was not opened: %1")
                           .arg(url.toDisplayString()),
                       QStringLiteral("plugins"), LogEntry::Level::warning);
        Q_EMIT linkRefused(url);
    }
    return false;
}

void PluginWebPage::noteUserGesture()
{
    m_userGesture = QDeadlineTimer(userGestureLifetimeMs);
}

bool PluginWebPage::takeUserGesture()
{
    if (m_userGesture.hasExpired())
        return false;
    m_userGesture = QDeadlineTimer();
    return true;
}

QWebEnginePage* PluginWebPage::createWindow(WebWindowType)
{
    return nullptr;
}

void PluginWebPage::denyPermission(const QUrl& origin, Feature feature)
{
    setFeaturePermission(origin, feature, PermissionDeniedByUser);
}
