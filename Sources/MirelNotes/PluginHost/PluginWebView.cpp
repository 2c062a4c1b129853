/*
 * Shows one plug-in web page in a widget and puts a new page in its place whenever the old one can
 * no longer be used. The constructor builds the first page through makePage before load gives it
 * an address; later loads go through reload, which builds another page and opens the kept m_url.
 * Each page owns its bridge, channel and watches, whose signals lead to a notice in the page's
 * place or, for a page ended while hidden, to a flag that reloads it when shown. Database and
 * theme changes instead run scripts in the living page. Filtered mouse and key events tell the
 * page of a user gesture.
 */
#include "PluginWebView.h"

#include "PluginBridgeChannel.h"
#include "PluginPageHiddenWatch.h"
#include "PluginPageLoadCheck.h"
#include "PluginPageScripts.h"
#include "PluginPageSchemeHandler.h"
#include "PluginPalette.h"
#include "PluginTextStyle.h"
#include "PluginWebPage.h"
#include "PluginWebProfile.h"

#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QApplication>
#include <QChildEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <utility>

namespace {

// Shared by installScripts and followTheme: the name is what finds the old colours' script when
// the theme changes.
const QString themeElementScriptName = QStringLiteral("tw-theme-element");

void logWebViewRefusal(const QString& message)
{
    AppLogger::log(message, QStringLiteral("plugins"), LogEntry::Level::warning);
}

// A script made here runs in the main frame only and, unless told otherwise, in the page's own
// world. A caller that needs subframes sets that on the result, as the seal does.
QWebEngineScript pageScript(const QString& name, const QString& source, QWebEngineScript::InjectionPoint point,
                            QWebEngineScript::ScriptWorldId world = QWebEngineScript::MainWorld)
{
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(point);
    script.setWorldId(world);
    script.setRunsOnSubFrames(false);
    return script;
}

// How a page's process ended, as the engine tells it. A script heap that
// ran out ends the process as a crash.
QString endedHow(QWebEnginePage::RenderProcessTerminationStatus status)
{
    switch (status) {
    case QWebEnginePage::NormalTerminationStatus: return QStringLiteral("exited");
    case QWebEnginePage::AbnormalTerminationStatus: return QStringLiteral("exited with an error");
    case QWebEnginePage::CrashedTerminationStatus: return QStringLiteral("crashed or ran out of script memory");
    case QWebEnginePage::KilledTerminationStatus: return QStringLiteral("was killed");
    }
    // A status outside the four named above still gives the log a word to print.
    return QStringLiteral("ended");
}

// Qt's own client side of the web channel, read from the resources. If the resource does not open,
// the result is empty and the courier script is installed with nothing before it.
QString channelLibrary()
{
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

std::unique_ptr<PluginWebView> PluginWebView::make(const std::optional<QString>& source, MarkdownDB& db,
                                                   const QString& pluginsFolder, AppPreferences& prefs,
                                                   Links links, PluginWebProfile& profile,
                                                   std::shared_ptr<PluginWriteBudget> writeBudget, SealScript seal,
                                                   qint64 memoryCapBytes)
{
    // Tested before anything is built, so a refusal leaves no view and no page behind. The caller
    // must be ready for null.
    if (!PluginWebProfile::isSchemeRegistered()) {
        logWebViewRefusal(QStringLiteral("A web-view plug-in page was not shown: its page scheme is not registered"));
        return nullptr;
    }
    std::unique_ptr<PluginWebView> view(new PluginWebView(
        PageInputs{db, pluginsFolder, std::move(links), std::move(writeBudget), seal, memoryCapBytes}, prefs,
        profile));
    // Without a source the page is made but opens nothing, and sourceUrl stays empty.
    if (source)
        view->load(*source);
    return view;
}

// The inputs are kept whole because makePage reads them again for each later page. Members are
// initialised in the order they are declared, so m_stopped exists by the time m_stoppedText takes
// it as its parent.
PluginWebView::PluginWebView(PageInputs inputs, AppPreferences& prefs, PluginWebProfile& profile)
    : m_inputs(std::move(inputs))
    , m_profile(profile)
    , m_prefs(&prefs)
    , m_theme(prefs.theme())
    , m_view(new QWebEngineView(this))
    , m_stopped(new QWidget(this))
    , m_stoppedText(new QLabel(m_stopped))
{
    arrangeStoppedNotice();
    auto* layout = new QVBoxLayout(this);
    // The web view and the notice share this layout. showInPlace and reload swap which of them is
    // hidden, so the one shown fills the widget.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    layout->addWidget(m_stopped);
    // The engine's input widget is a child the view makes later: each child is watched as it comes.
    m_view->installEventFilter(this);
    // Comes after the event filter is installed: a child the view makes while it takes the page
    // would otherwise go unwatched.
    makePage();

    // Each start begins the wait anew, so the callbacks run once the changes have paused for 200
    // ms. Changes at 0, 100 and 250 ms give one run, at 450 ms.
    m_changes.setSingleShot(true);
    m_changes.setInterval(changeDelayMs);
    MarkdownDB& db = m_inputs.db;
    connect(&db, &MarkdownDB::documentChanged, &m_changes, qOverload<>(&QTimer::start));
    // Outside edits and the end of an index reach the page as its own writes do.
    connect(&db, &MarkdownDB::documentsChanged, &m_changes, qOverload<>(&QTimer::start));
    // m_page is read when the timer fires, so the script goes to the page in place then, even if a
    // reload replaced the one that was there at the change.
    connect(&m_changes, &QTimer::timeout, this,
            [this] { m_page->runJavaScript(PluginPageScripts::changeCallbacksScript(), QWebEngineScript::MainWorld); });
    connect(&prefs, &AppPreferences::changed, this, &PluginWebView::followTheme);

    // Set before make calls load, so the database is in place when the first address opens.
    m_profile.pages().setDatabase(&db);
}

PluginWebView::~PluginWebView()
{
    // The page goes with the view's children, after this part of the view:
    // it must not reach it on its way.
    letGo(m_page);
    // The markup stays registered under m_url for the view's whole life, since any reload opens
    // that address again. A page from a vault file has no such entry to remove.
    if (m_inline)
        m_profile.pages().removeInlinePage(m_url);
}

// Builds the new page completely before it lets the old one go. It opens nothing: reload opens
// m_url afterwards, while refuseUnsealed leaves the new page empty.
void PluginWebView::makePage()
{
    // On the first call, from the constructor, old is null and there is nothing to let go.
    PluginWebPage* old = std::exchange(m_page, new PluginWebPage(m_profile.profile(), m_inputs.links.opener,
                                                                         m_inputs.links.pluginName, m_view));
    // The bridge and the watches are direct children of the page, for two reasons: they are
    // deleted with it, and letGo finds them by walking its children. A part connected to this view
    // but parented elsewhere would keep reporting after its page was replaced.
    auto* bridge = new PluginBridgeChannel(m_inputs.db, m_inputs.pluginsFolder, m_page, m_inputs.writeBudget, m_page);
    m_memory = new PluginPageMemoryWatch(*m_page, m_inputs.memoryCapBytes, m_page);
    auto* hiddenWatch = new PluginPageHiddenWatch(*m_page, m_page);
    auto* loadCheck = new PluginPageLoadCheck(*m_page, m_inputs.seal == SealScript::on, m_page);
    // Each connection, the lambda's too, names this view as its receiver; that is what lets letGo
    // cut them all without knowing them one by one.
    connect(m_memory, &PluginPageMemoryWatch::stopped, this, &PluginWebView::showStopped);
    connect(hiddenWatch, &PluginPageHiddenWatch::ended, this, &PluginWebView::endedWhileHidden);
    connect(loadCheck, &PluginPageLoadCheck::missing, this, &PluginWebView::refuseUnsealed);
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                showEnded(endedHow(status), exitCode);
            });
    connect(m_page, &QWebEnginePage::visibleChanged, this, &PluginWebView::followVisibility);
    m_view->setPage(m_page);
    auto* channel = new QWebChannel(m_page);
    channel->registerObject(QStringLiteral("mirelBridge"), bridge);
    // The transport lives in the application's world only: the page posts
    // its calls to the courier there, which bounds them.
    m_page->setWebChannel(channel, QWebEngineScript::ApplicationWorld);
    // Must be done before the page is opened: a script meant for document creation does nothing
    // for a document that has already begun.
    installScripts();
    if (old) {
        letGo(old);
        // Deleted later rather than at once, because makePage can run inside a signal of the old
        // page or its load check (through followVisibility or refuseUnsealed), and the sender must
        // outlive its own signal.
        old->deleteLater();
    }
}

// Nothing of a page that goes, nor of its watches, reaches the view again.
void PluginWebView::letGo(PluginWebPage* page)
{
    disconnect(page, nullptr, this, nullptr);
    for (QObject* part : page->children())
        disconnect(part, nullptr, this, nullptr);
}

// The pointer holds until the next makePage. A caller that keeps it across a reload is left with a
// page about to be deleted.
QWebEnginePage* PluginWebView::page() const
{
    return m_page;
}

// The test is literal: "<p>Hi</p>" is markup and "pages/a.html" a path, and " <p>" with its
// leading space counts as a path too. The doctype is matched in capitals only.
bool PluginWebView::isMarkup(const QString& source)
{
    return source.startsWith(u'<') || source.contains(QStringLiteral("<!DOCTYPE"));
}

// Watches without consuming: the event goes on to its widget in each case. As a filter runs before
// the widget it watches, the gesture is noted before the engine can act on the click or key.
bool PluginWebView::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        // Only the view's direct children are added. The child may still be under construction at
        // this moment, so nothing beyond its QObject part is used.
        if (watched == m_view)
            static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        noteMouse(*static_cast<QMouseEvent*>(event));
        break;
    case QEvent::KeyPress: {
        // Space and typing never open a link; Return and Enter follow the focused one.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            m_page->noteUserGesture();
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// A gesture needs a left press and a left release close together. With a drag distance of 10, a
// press at (10, 10) and a release at (14, 13) are 4 + 3 = 7 apart and count; a release at (30, 10)
// does not, nor does one with no press before it.
void PluginWebView::noteMouse(const QMouseEvent& event)
{
    if (event.button() != Qt::LeftButton)
        return;
    if (event.type() == QEvent::MouseButtonPress) {
        m_pressedAt = event.position();
        return;
    }
    // A drag that ends elsewhere is no click on what lies there.
    const bool sameSpot = m_pressedAt
        && (event.position() - *m_pressedAt).manhattanLength() <= QApplication::startDragDistance();
    // Cleared whether or not the spot matched, so one press can give at most one gesture.
    m_pressedAt.reset();
    if (sameSpot)
        m_page->noteUserGesture();
}

void PluginWebView::arrangeStoppedNotice()
{
    m_stopped->setObjectName(QStringLiteral("pluginWebPageStopped"));
    m_stopped->hide();
    // Plain text keeps the label from reading anything in a message as rich text.
    m_stoppedText->setTextFormat(Qt::PlainText);
    m_stoppedText->setWordWrap(true);
    m_stoppedText->setAlignment(Qt::AlignCenter);
    m_stoppedText->setFont(PluginTextStyles::font(PluginTextStyle::body));
    auto* reload = new QPushButton(QStringLiteral("Reload Page"), m_stopped);
    reload->setObjectName(QStringLiteral("pluginWebPageReload"));
    connect(reload, &QPushButton::clicked, this, &PluginWebView::reload);
    auto* layout = new QVBoxLayout(m_stopped);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addStretch();
    layout->addWidget(m_stoppedText);
    layout->addWidget(reload, 0, Qt::AlignHCenter);
    layout->addStretch();
}

// Hiding m_view does more than make room: showEnded reads it as the sign that this page's end was
// already told.
void PluginWebView::showInPlace(const QString& text)
{
    m_stoppedText->setText(text);
    QPalette palette = m_stoppedText->palette();
    palette.setColor(QPalette::WindowText, PluginPalette::color(m_theme, SemanticToken::muted));
    m_stoppedText->setPalette(palette);
    m_view->hide();
    m_stopped->show();
}

// Bytes become whole units of 1,048,576, rounded down: a cap of 314,572,800 reads as 300 MB.
void PluginWebView::showStopped(qint64 usedBytes)
{
    const qint64 mib = 1024 * 1024;
    AppLogger::log(QStringLiteral("A plug-in page was stopped: its process held %1 MB, more than the %2 MB a page "
                                  "may hold")
                       .arg(usedBytes / mib)
                       .arg(m_memory->capBytes() / mib),
                   QStringLiteral("plugins"), LogEntry::Level::warning);
    showInPlace(QStringLiteral("This page was stopped: it used more than %1 MB of memory.")
                    .arg(m_memory->capBytes() / mib));
}

// A page without its seal could reach the network past the request filter,
// and one without its bridge fails every call it makes: neither is shown,
// nor left running. Reload makes a new page.
void PluginWebView::refuseUnsealed(const QString& missing)
{
    AppLogger::log(QStringLiteral("A plug-in page was not shown: it loaded without %1").arg(missing),
                   QStringLiteral("plugins"), LogEntry::Level::error);
    showInPlace(QStringLiteral("This page was not shown: it loaded without the safeguards every plug-in page gets."));
    // Replacing the page is what stops the one that loaded unsealed. The new one stays unopened
    // behind the notice until the user asks for a reload.
    makePage();
}

// A page whose process ended leaves a blank pane that no longer answers:
// the view says so in its place, and Reload makes a new page. A process
// ended here (past its memory cap, or running while hidden) was told of
// already, as it was ended.
void PluginWebView::showEnded(const QString& how, int exitCode)
{
    // isHidden asks about m_view itself and not its parents, so a crash is still told of when the
    // whole view merely sits out of sight.
    if (m_view->isHidden() || m_reloadWhenShown)
        return;
    AppLogger::log(QStringLiteral("A plug-in page stopped: its process %1 (exit code %2)")
                       .arg(how)
                       .arg(exitCode),
                   QStringLiteral("plugins"), LogEntry::Level::warning);
    showInPlace(QStringLiteral("This page stopped: its process ended unexpectedly."));
}

void PluginWebView::endedWhileHidden(std::chrono::milliseconds used)
{
    AppLogger::log(QStringLiteral("A hidden plug-in page was stopped: it kept running (%1 ms of processor time) "
                                  "instead of resting; it loads again when shown")
                       .arg(used.count()),
                   QStringLiteral("plugins"), LogEntry::Level::warning);
    // No notice is put up, since nobody is looking. The flag also keeps showEnded quiet about this
    // same process.
    m_reloadWhenShown = true;
}

void PluginWebView::followVisibility(bool visible)
{
    // The flag is taken only when the page becomes visible, and is cleared before reload runs:
    // showing the view there may change visibility again, and that must not start a second reload.
    if (visible && std::exchange(m_reloadWhenShown, false))
        reload();
}

void PluginWebView::reload()
{
    makePage();
    m_stopped->hide();
    m_view->show();
    m_page->open(m_url);
}

// The page's own code and the bridge share the main world; the courier and the channel library sit
// in the application's world, where the transport is. Both sides are built with the same
// maxCallChars, so they agree on how long a call may be.
void PluginWebView::installScripts()
{
    QWebEngineScriptCollection& scripts = m_page->scripts();
    if (m_inputs.seal == SealScript::on) {
        QWebEngineScript sealing = pageScript(QStringLiteral("mirel-network-seal"),
                                              PluginPageScripts::networkSealScript(),
                                              QWebEngineScript::DocumentCreation);
        // Without this a frame inside the page would run with no seal script.
        sealing.setRunsOnSubFrames(true);
        scripts.insert(sealing);
    }
    // Library and courier are joined into one script, library first, so that its definitions exist
    // when the courier's code runs.
    scripts.insert(pageScript(QStringLiteral("mirel-courier"),
                              channelLibrary() + PluginPageScripts::courierScript(PluginBridgeChannel::maxCallChars),
                              QWebEngineScript::DocumentCreation, QWebEngineScript::ApplicationWorld));
    scripts.insert(pageScript(QStringLiteral("mirel-bridge"),
                              PluginPageScripts::bridgeScript(PluginBridgeChannel::maxQueuedCalls,
                                                              PluginBridgeChannel::maxCallChars),
                              QWebEngineScript::DocumentCreation));
    // Waits for the document to be ready, unlike the bridge, which has to be there before the
    // page's own scripts run.
    scripts.insert(pageScript(themeElementScriptName, PluginPageScripts::themeElementScript(m_theme),
                              QWebEngineScript::DocumentReady));
}

// Called once, from make. When the source is neither markup nor an address vaultUrl accepts, the
// view stays alive with an empty page and an empty m_url.
void PluginWebView::load(const QString& source)
{
    if (isMarkup(source)) {
        m_inline = true;
        m_url = m_profile.pages().addInlinePage(PluginPageScripts::pageTemplate(source, m_theme));
    } else if (const std::optional<QUrl> url = PluginPageSchemeHandler::vaultUrl(source)) {
        m_url = *url;
    } else {
        logWebViewRefusal(QStringLiteral("A web-view plug-in page was not shown: %1 is no file of the vault it may "
                                         "show")
                              .arg(source));
        return;
    }
    m_page->open(m_url);
}

// Compares before acting, so a settings change that leaves the theme alone costs the page nothing.
// m_prefs is null once the settings object is gone.
void PluginWebView::followTheme()
{
    if (!m_prefs || m_prefs->theme() == m_theme)
        return;
    m_theme = m_prefs->theme();
    m_page->runJavaScript(PluginPageScripts::themeUpdateScript(m_theme), QWebEngineScript::MainWorld);
    // A reload of the page (the user's own) picks up the new colours too.
    QWebEngineScriptCollection& scripts = m_page->scripts();
    // find hands back a list of its own, so removing from the collection while walking it is
    // sound. If the old script stayed, the next load would run both.
    for (const QWebEngineScript& script : scripts.find(themeElementScriptName))
        scripts.remove(script);
    scripts.insert(pageScript(themeElementScriptName, PluginPageScripts::themeElementScript(m_theme),
                              QWebEngineScript::DocumentReady));
}
