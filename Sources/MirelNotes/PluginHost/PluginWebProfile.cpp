#include "PluginWebProfile.h"

#include "PluginPageSchemeHandler.h"
#include "PluginRequestInterceptor.h"

#include <QApplication>
#include <QQuickWindow>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlScheme>

#include <optional>

namespace {

QtMessageHandler forwardedMessages = nullptr;

constexpr const char* chromiumFlagsVariable = "QTWEBENGINE_CHROMIUM_FLAGS";
constexpr const char* openGLIntegrationVariable = "QT_XCB_GL_INTEGRATION";

// Set for this process's own start only: the programs it starts (a link's
// browser, the vault's terminal) inherit its environment, and a browser built
// on the same engine would resolve no host name, another Qt program draw
// without OpenGL.
class ProcessOnlyVariable {
public:
    explicit ProcessOnlyVariable(const char* name)
        : m_name(name)
        , m_userValue(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
    {
    }

    const std::optional<QByteArray>& userValue() const { return m_userValue; }
    void set(const QByteArray& value) const { qputenv(m_name, value); }
    void restore() const
    {
        if (m_userValue)
            qputenv(m_name, *m_userValue);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<QByteArray> m_userValue;
};

// Read when prepareProcess runs, before anything of this program set them.
std::optional<ProcessOnlyVariable> chromiumFlags;
std::optional<ProcessOnlyVariable> openGLIntegration;

void withoutOpenGLFailure(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(u"QXcbIntegration: Cannot create platform OpenGL context"))
        return;
    forwardedMessages(type, context, message);
}

} // namespace

QByteArray PluginWebProfile::engineSwitches()
{
    // Pages reach nothing but the page scheme, whatever their scripts do in
    // whichever frame or worker: switches of the engine itself, since a
    // script put into the page never reaches every frame.
    // - Every host name and address resolves to nothing, so no socket of the
    //   network stack opens (requests the interceptor never sees included:
    //   web transports over QUIC, TURN over TCP of peer connections).
    // - Peer connections send no UDP except through a proxy, and pages
    //   resolve none; their own sockets bypass the host resolver.
    // - No web transport interface at all, in any frame or worker.
    // The page scheme and "data:" and "blob:" need no host.
    // And a page's scripts hold no more than scriptHeapLimitMiB: a page that
    // makes objects without end loses its own process, not the machine's
    // memory (script flags the user gave the engine give way to this one).
    return QByteArrayLiteral("\"--host-resolver-rules=MAP * ~NOTFOUND\" "
                             "--force-webrtc-ip-handling-policy=disable_non_proxied_udp "
                             "--disable-blink-features=WebTransport ")
        + "--js-flags=--max-old-space-size=" + QByteArray::number(scriptHeapLimitMiB);
}

void PluginWebProfile::prepareProcess()
{
    if (!chromiumFlags)
        chromiumFlags.emplace(chromiumFlagsVariable);
    if (!openGLIntegration)
        openGLIntegration.emplace(openGLIntegrationVariable);
    drawPagesInSoftware();
    registerScheme();
}

QByteArray PluginWebProfile::engineFlags(const QByteArray& userFlags)
{
    // Last, so that they win over the same switches set by the user.
    const QByteArray switches = engineSwitches();
    return userFlags.isEmpty() ? switches : userFlags + ' ' + switches;
}

std::unique_ptr<QApplication> PluginWebProfile::makeApplication(int& argc, char** argv)
{
    forwardedMessages = qInstallMessageHandler(withoutOpenGLFailure);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(forwardedMessages);
    applicationMade();
    return application;
}

void PluginWebProfile::applicationMade()
{
    // The application object chose its OpenGL integration while it was made.
    if (openGLIntegration)
        openGLIntegration->restore();
}

void PluginWebProfile::drawPagesInSoftware()
{
    // A page is shown through a scene graph that otherwise draws with OpenGL:
    // where that is a software rasteriser (no GPU, a virtual machine, a remote
    // display) every frame of the page, each blink of a field's caret
    // included, costs several milliseconds of CPU on every core, 5 % of a
    // core while a page sits idle. Drawn by the scene graph's own software
    // renderer, which repaints only what changed, the same page costs under
    // 1 %. Only plug-in pages use the scene graph; a backend the user chose
    // stays.
    if (!qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") || !qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND"))
        return;
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // With pages drawn in software nothing in the program draws with OpenGL,
    // yet the web engine, once loaded, has the application object make an
    // OpenGL context at its start: loading the driver cost more than a
    // bare window's whole start. Without an OpenGL integration on X11 that
    // context fails at once, and the engine, drawing in software, never asks
    // for it. An integration the user chose stays.
    if (!openGLIntegration->userValue() || openGLIntegration->userValue()->isEmpty())
        openGLIntegration->set("none");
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

QWebEngineProfile* PluginWebProfile::makeEngineProfile()
{
    // The engine starts with its first profile and reads its switches then,
    // from the environment only: they are there only for that moment.
    Q_ASSERT(chromiumFlags);
    chromiumFlags->set(engineFlags(chromiumFlags->userValue().value_or(QByteArray())));
    auto* profile = new QWebEngineProfile();
    chromiumFlags->restore();
    return profile;
}

PluginWebProfile::PluginWebProfile()
    : m_profile(makeEngineProfile())
    , m_pages(new PluginPageSchemeHandler(m_profile))
    , m_interceptor(new PluginRequestInterceptor(m_profile))
{
    QWebEngineSettings* settings = m_profile->settings();
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    // The engine's default hands an address of a scheme it cannot load (mail,
    // ssh, smb, tel, …) to the desktop after any click or key, from any frame:
    // the pages weigh every such address themselves.
    settings->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    m_profile->setUrlRequestInterceptor(m_interceptor);
    m_profile->installUrlSchemeHandler(PluginPageSchemeHandler::schemeName, m_pages);
    QObject::connect(m_profile, &QWebEngineProfile::downloadRequested, m_profile,
                     [](QWebEngineDownloadRequest* download) { download->cancel(); });
}
