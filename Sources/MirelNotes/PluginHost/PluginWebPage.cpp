#include "PluginWebPage.h"

#include "PluginConsoleCountScript.h"
#include "PluginLinkGestureScripts.h"
#include "PluginRequestInterceptor.h"

#include "MirelNotesCore/Platform/AppLogger.h"

#include <QColor>
#include <QDateTime>
#include <QUuid>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

const QString notFollowedLine = QStringLiteral("A plug-in page followed a link the user did not click on; it was not "
                                               "opened: %1");
const QString whileAskingLine = QStringLiteral("A plug-in page followed a link while the question about another was "
                                               "up; it was not opened: %1");
const QString leftAddressLine = QStringLiteral("A plug-in page tried to leave its address; it stays: %1");
const QString windowLine = QStringLiteral("A plug-in page asked for a window; none was opened: %1");

// The page's own documents, frames' first ones and what its scripts make:
// nothing of these is for the desktop to open.
bool staysInPage(const QUrl& url)
{
    return PluginRequestInterceptor::allows(url) || url.scheme() == u"about";
}

} // namespace

PluginWebPage::PluginWebPage(QWebEngineProfile* profile, LinkOpener links, QString pluginName, QObject* parent)
    : QWebEnginePage(profile, parent)
    , m_links(std::move(links))
    , m_pluginName(std::move(pluginName))
    , m_consoleCountTag(QStringLiteral("mirel-console-counted-%1:")
                            .arg(QUuid::createUuid().toString(QUuid::Id128)))
    , m_console(QStringLiteral("A plug-in page wrote %1 more line(s) to its console in a minute; those were counted, "
                               "not written"),
                LogEntry::Level::info, consoleLinesPerMinute)
{
    setBackgroundColor(Qt::transparent);
    // Whatever profile it is on, the engine hands no address to the desktop
    // itself: it refuses the schemes it does not load outright.
    settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    connect(this, &QWebEnginePage::featurePermissionRequested, this, &PluginWebPage::denyPermission);
    connect(this, &QWebEnginePage::visibleChanged, this, &PluginWebPage::followVisibility);
    connect(this, &QWebEnginePage::newWindowRequested, this,
            [this](const QWebEngineNewWindowRequest& request) { weighWindow(request.requestedUrl()); });
    connect(this, &QWebEnginePage::loadingChanged, this, &PluginWebPage::followLoad);
    m_dialogLog.setSingleShot(true);
    connect(&m_dialogLog, &QTimer::timeout, this, &PluginWebPage::logDialogs);
    QWebEngineScript gestures;
    gestures.setName(QStringLiteral("mirel-link-gesture"));
    gestures.setSourceCode(PluginLinkGestureScripts::gestureScript());
    gestures.setInjectionPoint(QWebEngineScript::DocumentCreation);
    gestures.setWorldId(QWebEngineScript::ApplicationWorld);
    gestures.setRunsOnSubFrames(true);
    scripts().insert(gestures);
    QWebEngineScript shadowRoots;
    shadowRoots.setName(QStringLiteral("mirel-link-shadow-roots"));
    shadowRoots.setSourceCode(PluginLinkGestureScripts::shadowRootsScript());
    shadowRoots.setInjectionPoint(QWebEngineScript::DocumentCreation);
    shadowRoots.setWorldId(QWebEngineScript::MainWorld);
    shadowRoots.setRunsOnSubFrames(true);
    scripts().insert(shadowRoots);
    QWebEngineScript consoleCount;
    consoleCount.setName(QStringLiteral("mirel-console-count"));
    consoleCount.setSourceCode(PluginConsoleCountScript::script(m_consoleCountTag, consoleLinesPerMinute));
    consoleCount.setInjectionPoint(QWebEngineScript::DocumentCreation);
    consoleCount.setWorldId(QWebEngineScript::MainWorld);
    consoleCount.setRunsOnSubFrames(true);
    scripts().insert(consoleCount);
}

PluginWebPage::~PluginWebPage()
{
    // A question outlives no page: an answer would reach nothing.
    delete m_question.data();
    if (m_dialogsUnlogged > 0)
        logDialogs();
}

void PluginWebPage::open(const QUrl& url)
{
    m_url = url;
    load(url);
}

bool PluginWebPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame)
{
    if (!staysInPage(url)) {
        // In whichever frame, by whatever means: it opens outside only as the
        // link the user aimed at.
        if (isMainFrame)
            noteWeighed(url);
        weighLink(url);
        return false;
    }
    if (!isMainFrame || isItsOwnAddress(url))
        return true; // frames load only what the interceptor lets through, and have no bridge
    m_refusals.note(leftAddressLine, url);
    return false;
}

// Its own document, moved within or loaded again (the page's own reload, or
// the context menu's).
bool PluginWebPage::isItsOwnAddress(const QUrl& url) const
{
    return url.adjusted(QUrl::RemoveFragment) == m_url;
}

void PluginWebPage::noteWeighed(const QUrl& url)
{
    if (m_weighedLoads.size() >= maxWeighedLoads)
        m_weighedLoads.removeFirst();
    m_weighedLoads.append(url);
}

// The engine refuses an address of a scheme it does not load itself (mail,
// ssh, tel, …) without asking; in the main frame, the refusal shows as a load
// that stopped. Those of the other addresses were weighed when followed.
void PluginWebPage::followLoad(const QWebEngineLoadingInfo& load)
{
    const bool ended = load.status() == QWebEngineLoadingInfo::LoadStoppedStatus
        || load.status() == QWebEngineLoadingInfo::LoadFailedStatus;
    if (!ended || staysInPage(load.url()) || m_weighedLoads.removeOne(load.url()))
        return;
    weighLink(load.url());
}

void PluginWebPage::noteUserGesture()
{
    m_gestureDeadline = QDeadlineTimer(userGestureLifetimeMs);
}

void PluginWebPage::triggerAction(WebAction action, bool checked)
{
    switch (action) {
    case OpenLinkInThisWindow:
    case OpenLinkInNewWindow:
    case OpenLinkInNewTab:
    case OpenLinkInNewBackgroundTab:
        weighContextLink();
        return;
    default:
        QWebEnginePage::triggerAction(action, checked);
    }
}

void PluginWebPage::weighContextLink()
{
    const QWebEngineView* view = QWebEngineView::forPage(this);
    const QWebEngineContextMenuRequest* menu = view ? view->lastContextMenuRequest() : nullptr;
    if (!menu || menu->linkUrl().isEmpty())
        return;
    const QUrl url = menu->linkUrl();
    const qint64 chosenAtMs = QDateTime::currentMSecsSinceEpoch();
    // The menu offers what lay under the pointer when it opened: it opens
    // only if that link was there before the user's press.
    runJavaScript(PluginLinkGestureScripts::takeContextLinkScript(), QWebEngineScript::ApplicationWorld,
                  [this, url, chosenAtMs, alive = std::weak_ptr<bool>(m_alive)](const QVariant& taken) {
                      if (alive.expired())
                          return;
                      const PluginLinkGestureScripts::Aim aim = PluginLinkGestureScripts::aimOf(taken);
                      const bool fresh = chosenAtMs - aim.atMs <= userGestureLifetimeMs;
                      if (!staysInPage(url) && fresh && PluginLinkGestureScripts::isAimedAt(aim.address, url))
                          ask(url);
                      else
                          refuseLink(url);
                  });
}

void PluginWebPage::weighWindow(const QUrl& url)
{
    if (staysInPage(url))
        m_refusals.note(windowLine, url);
    else
        weighLink(url); // a link with a target, or a window a script opens on the user's click
}

void PluginWebPage::weighLink(const QUrl& url)
{
    if (m_armedAhead && !m_armedAheadDeadline.hasExpired()
        && PluginLinkGestureScripts::isAimedAt(m_armedAhead->toString(), url)) {
        m_armedAhead.reset();
        ask(url);
        return;
    }
    if (m_gestureDeadline.hasExpired() || m_waitingLinks.size() >= maxWaitingLinks) {
        refuseLink(url);
        return;
    }
    m_waitingLinks.append({url, QDateTime::currentMSecsSinceEpoch()});
    if (m_waitingLinks.size() == 1)
        askForArmedLink();
    // Otherwise the page is being asked already.
}

void PluginWebPage::askForArmedLink()
{
    const qsizetype asked = m_waitingLinks.size();
    // The page gave the link its address before it asked for it, so what its
    // world kept of the gesture is there when this arrives.
    runJavaScript(PluginLinkGestureScripts::takeArmedLinkScript(), QWebEngineScript::ApplicationWorld,
                  [this, asked, alive = std::weak_ptr<bool>(m_alive)](const QVariant& taken) {
                      if (!alive.expired())
                          decideWaitingLinks(PluginLinkGestureScripts::aimOf(taken), asked);
                  });
}

// The links followed before the question went out are decided by its answer.
// A link that reached the application before the page saw the press or key
// was followed before it, for something else (a key typed a moment earlier):
// it is not that gesture's. The gesture's time counts from when the page saw
// it to when the link reached the application, not to the answer, which a
// busy page may give late. The user's quick second click (after a first that
// only made the page follow something) can race the question either way: the
// page may see the click after the question, and the answer says nothing of
// it, so a link followed since is asked about again; or before it, and the
// answer names a link the engine has not followed yet, which then opens when
// it comes.
void PluginWebPage::decideWaitingLinks(const PluginLinkGestureScripts::Aim& armed, qsizetype asked)
{
    std::optional<QUrl> armedLink;
    if (!armed.address.isEmpty())
        armedLink = QUrl(armed.address);
    const auto isAimed = [&armed](const WaitingLink& link) {
        const qint64 sinceGesture = link.arrivedAtMs - armed.atMs;
        return sinceGesture >= 0 && sinceGesture <= userGestureLifetimeMs
            && PluginLinkGestureScripts::isAimedAt(armed.address, link.url);
    };
    const bool aimedAmongThem = std::any_of(m_waitingLinks.cbegin(), m_waitingLinks.cend(), isAimed);
    if (armedLink && !aimedAmongThem) {
        m_armedAhead = armedLink;
        m_armedAheadDeadline = QDeadlineTimer(userGestureLifetimeMs);
    }
    const qsizetype decidedCount = aimedAmongThem ? m_waitingLinks.size() : std::min(asked, m_waitingLinks.size());
    const QList<WaitingLink> decided = m_waitingLinks.first(decidedCount);
    m_waitingLinks.remove(0, decidedCount);
    std::optional<QUrl> aimed;
    for (const WaitingLink& link : decided) {
        if (!aimed && isAimed(link))
            aimed = link.url;
        else
            refuseLink(link.url);
    }
    if (!m_waitingLinks.isEmpty())
        askForArmedLink();
    if (aimed)
        ask(*aimed);
}

void PluginWebPage::refuseLink(const QUrl& url)
{
    m_refusals.note(notFollowedLine, url);
    Q_EMIT linkRefused(url);
}

// Window-modal over the page's own window, which it keeps above: the page
// takes no click or key while the question is up, and a question asked from
// the shade stays over the shade.
void PluginWebPage::ask(const QUrl& url)
{
    QWebEngineView* view = QWebEngineView::forPage(this);
    if (!view) {
        refuseLink(url);
        return;
    }
    if (m_question) {
        m_refusals.note(whileAskingLine, url);
        Q_EMIT linkRefused(url);
        return;
    }
    m_question = new PluginLinkQuestion(m_pluginName, url, view->window());
    connect(m_question, &QDialog::accepted, this, [this, url] { m_links.openAnswered(url); });
    // The next may come as soon as this one is answered, before it is gone.
    // A page that had the keyboard gets it back: the engine fires no focus
    // events in a page without it, and the user's next Tab and Return would
    // not count as the user's.
    connect(m_question, &QDialog::finished, this, [this, view = QPointer<QWebEngineView>(view), hadFocus = view->hasFocus()] {
        m_question = nullptr;
        if (view && hadFocus) {
            view->activateWindow();
            view->setFocus(Qt::ActiveWindowFocusReason);
        }
    });
    m_question->open();
    Q_EMIT linkAsked(url);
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

// A page writes thousands of lines a second if it likes, each as long as it
// likes: written whole, a minute of them was gigabytes of log and held the
// window for most of a second at a time.
void PluginWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int,
                                             const QString&)
{
    ++m_consoleMessages;
    if (const std::optional<qint64> counted = PluginConsoleCountScript::countedIn(message, m_consoleCountTag)) {
        m_consoleLines += *counted;
        m_console.addCounted(*counted);
        return;
    }
    ++m_consoleLines;
    static const QString levels[] = {QStringLiteral("info"), QStringLiteral("warning"), QStringLiteral("error")};
    m_console.noteText(QStringLiteral("A plug-in page's console (%1): %2").arg(levels[std::clamp(int(level), 0, 2)]),
                       message);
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
