#include "PluginWebProfile.h"

#include "PluginPageSchemeHandler.h"
#include "PluginRequestInterceptor.h"

#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlScheme>

void PluginWebProfile::prepareProcess()
{
    // Peer connections open their own sockets, which no request interceptor
    // sees; this policy lets them use UDP only through a proxy, and pages
    // have none. The page scripts remove the peer connection itself.
    const QByteArray noDirectUdp = "--force-webrtc-ip-handling-policy=disable_non_proxied_udp";
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains(noDirectUdp))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags.isEmpty() ? flags : flags + ' ') + noDirectUdp);
    registerScheme();
}

void PluginWebProfile::registerScheme()
{
    if (isSchemeRegistered())
        return;
    QWebEngineUrlScheme scheme(PluginPageSchemeHandler::schemeName);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Secure and CORS-enabled so that a page's own scripts can read the
    // vault's files; the interceptor keeps every other address away.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

bool PluginWebProfile::isSchemeRegistered()
{
    return QWebEngineUrlScheme::schemeByName(PluginPageSchemeHandler::schemeName).name()
        == PluginPageSchemeHandler::schemeName;
}

PluginWebProfile::~PluginWebProfile()
{
    delete m_profile;
}

PluginWebProfile::PluginWebProfile()
    : m_profile(new QWebEngineProfile())
    , m_pages(new PluginPageSchemeHandler(m_profile))
    , m_interceptor(new PluginRequestInterceptor(m_profile))
{
    QWebEngineSettings* settings = m_profile->settings();
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    m_profile->setUrlRequestInterceptor(m_interceptor);
    m_profile->installUrlSchemeHandler(PluginPageSchemeHandler::schemeName, m_pages);
    QObject::connect(m_profile, &QWebEngineProfile::downloadRequested, m_profile,
                     [](QWebEngineDownloadRequest* download) { download->cancel(); });
}
