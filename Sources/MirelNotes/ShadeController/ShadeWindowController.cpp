#include "ShadeWindowController.h"

#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Shade/EdgeResizeOverlay.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotes/Shade/PullTabController.h"
#include "MirelNotes/Ui/RerenderableTextView.h"
#include "ShadeDragHandlers.h"
#include "StickyNotes.h"
#include "WindowModeSwitcher.h"

#include "MirelNotes/Platform/AppearancePalette.h"
#include "MirelNotes/PluginHost/InstalledPluginPages.h"

#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QGuiApplication>
#include <QWindow>

#include <cmath>

namespace {

const QString logCategory = QStringLiteral("shade");
// How long the window manager gets to make the shade active before we say it refused.
constexpr int activationCheckMs = 500;
// How many times it is asked again, in all two seconds, before we leave the keyboard where it is.
constexpr int keyboardAsks = 4;

QRect applied(const QRectF& frame)
{
    return ShadeGeometry::toPixels(frame);
}

} // namespace

ShadeWindowController::ShadeWindowController(AppServices& services, PluginPageContext pages, AppState& appState,
                                             ImageLoader& images, AppPreferences& prefs, DesktopServices& desktop,
                                             ShadeHooks hooks, ShadeViewFactories factories, Options options)
    : m_services(services)
    , m_appState(appState)
    , m_images(images)
    , m_prefs(prefs)
    , m_desktop(desktop)
    , m_hooks(std::move(hooks))
    , m_factories(std::move(factories))
    , m_options(std::move(options))
    , m_windowSystem(m_options.session)
    , m_screens(m_options.screens)
{
    m_pluginPages = std::make_unique<InstalledPluginPages>(std::move(pages));
    m_compositor = m_windowSystem.hasCompositor();
    buildShadeWindow();
    m_appState.setIsDarkTheme(isDark(m_prefs.theme()));
    followThemeDarkness();
    // The pull tab is the program's first window: it shows before the shade's
    // content, the slowest part of the start, is built. Nothing reaches it
    // meanwhile: its clicks and the hot keys wait for the event loop.
    buildPullTab();
    showPullTab();
    subscribeToPreferences();
    NoteStore& noteStore = m_services.noteStore();
    m_window->setContent(m_factories.content({noteStore, m_appState, m_images, m_prefs, noteStore.historyStore(),
                                              m_desktop, m_conflictWindow, m_hooks.quit, m_pluginPages.get()}));
    buildEdgeOverlay();
    m_frame = geometry().closedFrame().value_or(QRectF());
    m_drags = std::make_unique<ShadeDragHandlers>(*this);
    m_windowMode = std::make_unique<WindowModeSwitcher>(*this);
    registerObservers();
    m_stickyNotes = std::make_unique<StickyNotes>(*this, m_services);
    m_stickyNotes->restoreStickyNotes();
}

ShadeWindowController::~ShadeWindowController()
{
    // Its windows edit files the note store may hold: they go first.
    m_stickyNotes.reset();
    // Gone before the handlers: a drag it ends now posts to no one half destroyed.
    delete m_window->edgeOverlay();
}

void ShadeWindowController::buildShadeWindow()
{
    m_window = std::make_unique<ShadeWindow>();
    // An ARGB visual can only be chosen before the native window exists.
    if (m_compositor)
        m_window->setAttribute(Qt::WA_TranslucentBackground);
    m_windowSystem.manage(*m_window, WindowSystem::Role::shade);
    if (m_hooks.mainMenus)
        m_window->setMainMenus(m_hooks.mainMenus());
    connect(m_window.get(), &ShadeWindow::closeRequested, this, &ShadeWindowController::handleCloseRequest);
    m_slide = std::make_unique<ShadeSlide>(*m_window, m_options.slideDuration);
    connect(m_slide.get(), &ShadeSlide::ended, this, &ShadeWindowController::slideEnded);
    // Once a window of ours has the keyboard, the shade or one the user went
    // to since (a sticky note), asking for it again would take it from the user.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](const QWindow* focused) {
        if (focused)
            m_keyboardAsksLeft = 0;
    });
}

void ShadeWindowController::followThemeDarkness()
{
    m_window->setPalette(appearancePalette(m_appState.isDarkTheme()));
    connect(&m_appState, &AppState::isDarkThemeChanged, m_window.get(),
            [window = m_window.get()](bool dark) { window->setPalette(appearancePalette(dark)); });
}

void ShadeWindowController::buildEdgeOverlay()
{
    EdgeDragTarget target;
    target.frame = [this] { return m_frame; };
    target.topLine = [this] { return geometry().topLine().value_or(m_frame.y()); };
    target.setFrame = [this](const QRectF& frame) {
        // A closing shade is not resized: it hides, which ends the drag.
        if (isOpen() && !m_appState.isWindowMode())
            frameOpenShade(frame);
    };
    m_window->setEdgeOverlay(new EdgeResizeOverlay(*m_window, std::move(target), AppPreferences::isDev()));
}

void ShadeWindowController::subscribeToPreferences()
{
    m_rerenderFold.setSingleShot(true);
    m_rerenderFold.setInterval(0);
    connect(&m_rerenderFold, &QTimer::timeout, this, &ShadeWindowController::applyPreferenceChange);
    connect(&m_prefs, &AppPreferences::changed, this, &ShadeWindowController::queueRerender);
    // Queued, so each handler reads the stored value; the current values are
    // not delivered on connecting, so start-up builds the pull tab once.
    connect(&m_prefs, &AppPreferences::awningPullTabChanged, this, &ShadeWindowController::refreshPullTab,
            Qt::QueuedConnection);
    connect(&m_prefs, &AppPreferences::awningTabWidthChanged, this, &ShadeWindowController::refreshPullTab,
            Qt::QueuedConnection);
    connect(&m_prefs, &AppPreferences::awningStyleChanged, this, &ShadeWindowController::refreshPullTab,
            Qt::QueuedConnection);
}

void ShadeWindowController::queueRerender()
{
    if (!m_rerenderFold.isActive())
        m_rerenderFold.start();
}

void ShadeWindowController::applyPreferenceChange()
{
    m_appState.setIsDarkTheme(isDark(m_prefs.theme()));
    rerenderActiveEditor();
}

void ShadeWindowController::registerObservers()
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(Notifications::shadeWindowShouldClose, this, [this](const QVariantMap&, QObject*) {
        handleCloseRequest();
    });
    center.addObserver(Notifications::closeActiveTab, this, [this](const QVariantMap&, QObject*) {
        handleCloseActiveTab();
    });
    center.addObserver(Notifications::shadeWindowShouldToggle, this, [this](const QVariantMap&, QObject*) {
        handleToggleRequest();
    });
    registerDragObservers();
    connect(&m_screens, &ScreenWatcher::changed, this, &ShadeWindowController::handleScreenParametersChanged);
    m_screens.start();
}

void ShadeWindowController::registerDragObservers()
{
    using Handler = std::function<void(const QVariantMap&)>;
    ShadeDragHandlers& drags = *m_drags;
    const std::pair<QLatin1String, Handler> rows[] = {
        {Notifications::shadeResizeDragging, [&drags](const QVariantMap& info) { drags.handleResizeDragging(info); }},
        {Notifications::shadeResizeEnded, [&drags](const QVariantMap&) { drags.handleResizeEnded(); }},
        {Notifications::toggleWindowMode, [this](const QVariantMap&) { handleToggleWindowMode(); }},
        {Notifications::shadeEdgeResizeEnded, [&drags](const QVariantMap&) { drags.handleEdgeResizeEnded(); }},
        {Notifications::sidebarResizeDragging, [&drags](const QVariantMap& info) { drags.handleSidebarResizeDragging(info); }},
        {Notifications::sidebarResizeEnded, [&drags](const QVariantMap&) { drags.handleSidebarResizeEnded(); }},
        {Notifications::toolbarDragging, [&drags](const QVariantMap& info) { drags.handleToolbarDragging(info); }},
        {Notifications::toolbarDragEnded, [&drags](const QVariantMap&) { drags.handleToolbarDragEnded(); }},
        {Notifications::pullTabHorizDragging, [&drags](const QVariantMap& info) { drags.handlePullTabHorizDragging(info); }},
        {Notifications::pullTabHorizDragEnded, [&drags](const QVariantMap&) { drags.handlePullTabHorizDragEnded(); }},
        {Notifications::resizeShade, [&drags](const QVariantMap& info) { drags.handleResizeShade(info); }},
    };
    NotificationCenter& center = NotificationCenter::defaultCenter();
    for (const auto& [name, handler] : rows)
        center.addObserver(name, this, [handler](const QVariantMap& info, QObject*) { handler(info); });
}

void ShadeWindowController::buildPullTab()
{
    m_pullTab = std::make_unique<PullTabController>(m_prefs, m_factories.pullTab, m_windowSystem, m_compositor,
                                                    m_hooks.quit);
    m_pullTab->rebuild();
    repositionPullTab();
}

ShadeGeometry ShadeWindowController::geometry() const
{
    return ShadeGeometry(m_screens.layout(), m_currentShadeX, m_currentShadeWidth, m_currentRevealHeight);
}

void ShadeWindowController::setRememberedGeometry(double x, double width, double revealHeight)
{
    m_currentShadeX = x;
    m_currentShadeWidth = width;
    m_currentRevealHeight = revealHeight;
}

bool ShadeWindowController::haveScreens()
{
    if (!m_screens.layout().isEmpty())
        return true;
    if (!m_loggedNoScreen)
        AppLogger::log(QStringLiteral("No screen: the shade and its pull tab stay hidden until one is added"),
                       logCategory, LogEntry::Level::warning);
    m_loggedNoScreen = true;
    return false;
}

void ShadeWindowController::expandShade(bool animated)
{
    if (isOpen() || isAnimating() || !haveScreens())
        return;
    m_pullTab->hide();
    animateToHeight(*geometry().openingRevealHeight(), animated);
}

void ShadeWindowController::close()
{
    if (!isOpen() || isAnimating())
        return;
    animateToHeight(0, true);
}

void ShadeWindowController::animateToHeight(double revealHeight, bool animated)
{
    const ShadeGeometry now = geometry();
    const std::optional<QRectF> target = revealHeight > 0 ? now.openFrame(revealHeight) : now.closedFrame();
    if (!target)
        return; // no screen: the logical frame stays as it was
    m_frame = *target;
    if (revealHeight > 0) {
        m_appState.setIsShadeOpen(true);
        if (animated) {
            m_slide->slideOpen(applied(*target));
            // Keys typed straight after the hot key are the user's first words
            // for the note: the shade asks for the keyboard as it appears, not
            // only once its slide ends, or they go to the window that had it.
            requestKeyboard();
        } else {
            m_slide->jumpOpen(applied(*target));
        }
    } else if (animated) {
        m_slide->slideClosed(applied(*target));
    } else {
        m_slide->jumpClosed(applied(*target));
        m_appState.setIsShadeOpen(false);
        showPullTab();
    }
}

void ShadeWindowController::frameOpenShade(const QRectF& frame)
{
    m_frame = frame;
    m_slide->jumpOpen(applied(frame));
}

void ShadeWindowController::moveShade(const QRectF& frame)
{
    m_frame = frame;
    if (isOpen())
        m_window->setGeometry(applied(frame));
}

void ShadeWindowController::slideEnded(bool opening, bool interrupted)
{
    // A slide stopped by window mode has nothing left to do to the titled window.
    if (m_appState.isWindowMode())
        return;
    if (opening) {
        if (!interrupted)
            bringWindowForward();
        return;
    }
    m_appState.setIsShadeOpen(false);
    showPullTab();
}

void ShadeWindowController::handleScrollOnShade(double deltaY)
{
    if (m_appState.isWindowMode() || !(deltaY > 0))
        return;
    close();
}

void ShadeWindowController::handleCloseRequest()
{
    if (m_appState.isWindowMode())
        setWindowMode(false);
    else
        close();
}

void ShadeWindowController::handleToggleRequest()
{
    if (m_appState.isWindowMode())
        return;
    if (!isOpen())
        expandShade(true);
    else
        close();
}

void ShadeWindowController::handleCloseActiveTab()
{
    const std::optional<QUrl> selected = m_services.noteStore().selectedURL();
    if (isOpen() && selected)
        m_services.noteStore().tabs().closeTab(*selected);
}

void ShadeWindowController::setWindowMode(bool on)
{
    m_windowMode->setWindowMode(on);
}

void ShadeWindowController::handleToggleWindowMode()
{
    setWindowMode(!m_appState.isWindowMode());
}

// Qt defers its own request until the window is mapped; the window manager
// takes ours in the order of the map request, on the same connection.
bool ShadeWindowController::requestKeyboard()
{
    m_window->activateWindow();
    const quint32 time = m_hooks.lastHotkeyPressTime ? m_hooks.lastHotkeyPressTime() : 0;
    return m_windowSystem.requestActivation(*m_window, time);
}

void ShadeWindowController::bringWindowForward()
{
    m_window->raise();
    if (!requestKeyboard())
        return;
    m_keyboardAsksLeft = keyboardAsks;
    QTimer::singleShot(activationCheckMs, this, [this] { askAgainForKeyboard(); });
}

// On a busy machine the request can reach the window manager before it
// manages the window, and is then dropped: it is asked again a few times.
void ShadeWindowController::askAgainForKeyboard()
{
    if (!m_window->isVisible() || m_window->isActiveWindow() || m_keyboardAsksLeft <= 0)
        return;
    if (m_keyboardAsksLeft == keyboardAsks)
        AppLogger::log(QStringLiteral("The window manager did not make the shade the active window"), logCategory,
                       LogEntry::Level::warning);
    --m_keyboardAsksLeft;
    requestKeyboard();
    QTimer::singleShot(activationCheckMs, this, [this] { askAgainForKeyboard(); });
}

void ShadeWindowController::refreshPullTab()
{
    m_pullTab->rebuild();
    repositionPullTab();
}

void ShadeWindowController::repositionPullTab()
{
    const std::optional<QRectF> frame = geometry().pullTabFrame(QSizeF(m_pullTab->tabSize()));
    if (frame)
        m_pullTab->place(applied(*frame));
}

void ShadeWindowController::showPullTab()
{
    repositionPullTab();
    if (haveScreens())
        m_pullTab->show();
}

QRect ShadeWindowController::shadeFrame() const
{
    return applied(m_frame);
}

std::optional<QRect> ShadeWindowController::pullTabFrame() const
{
    return m_pullTab ? m_pullTab->frame() : std::nullopt;
}

void ShadeWindowController::rerenderActiveEditor()
{
    QWidget* content = m_window->content();
    if (!content)
        return;
    QList<QWidget*> views = content->findChildren<QWidget*>();
    views.prepend(content);
    for (QWidget* view : views) {
        if (auto* text = dynamic_cast<RerenderableTextView*>(view))
            text->rerender();
    }
}

void ShadeWindowController::handleScreenParametersChanged()
{
    if (m_appState.isWindowMode())
        return;
    m_slide->stop();
    const std::optional<ShadeGeometry::Stored> clamped = geometry().clampedToScreen(isOpen());
    if (!clamped)
        return; // no screen left: the logical frame is kept
    setRememberedGeometry(clamped->x, clamped->width, isOpen() ? clamped->revealHeight : m_currentRevealHeight);
    if (isOpen()) {
        animateToHeight(m_currentRevealHeight, false);
        return;
    }
    m_frame = *geometry().closedFrame();
    showPullTab();
}

StickyNoteCoordinator* ShadeWindowController::stickyNoteCoordinator() const
{
    return m_stickyNotes.get();
}

QStringList ShadeWindowController::flushPendingSaves()
{
    return m_services.noteStore().flushPendingWrites() + m_stickyNotes->flushPendingSaves();
}

void ShadeWindowController::saveStickyNoteState()
{
    m_stickyNotes->saveStickyNoteState();
}

void ShadeWindowController::captureQuitSnapshot()
{
    m_services.noteStore().flushRevisionSnapshot();
}

void ShadeWindowController::pruneRevisions()
{
    m_services.noteStore().revisionStore().pruneAll();
}

bool ShadeWindowController::waitForBackgroundWork(QDeadlineTimer deadline)
{
    return m_services.noteStore().waitForBackgroundWork(deadline);
}
