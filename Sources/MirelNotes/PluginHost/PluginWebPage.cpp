#include "PluginWebPage.h"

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
    if (type == NavigationTypeLinkClicked && LinkOpener::decide(url) == LinkOpener::Decision::openNow)
        m_links.open(url);
    return false;
}

QWebEnginePage* PluginWebPage::createWindow(WebWindowType)
{
    return nullptr;
}

void PluginWebPage::denyPermission(const QUrl& origin, Feature feature)
{
    setFeaturePermission(origin, feature, PermissionDeniedByUser);
}
