#include "NavigatorWindowController.h"

#include "NavigatorFilterBar.h"
#include "NavigatorFolderWatch.h"
#include "NavigatorKeyboard.h"
#include "NavigatorLifecycle.h"
#include "NavigatorResultsArea.h"
#include "NavigatorSearchBar.h"
#include "NavigatorSidebarHistory.h"
#include "NavigatorTabStrip.h"
#include "NavigatorView.h"
#include "NavigatorViewState.h"
#include "SinglePreviewPane.h"

#include "MirelNotes/Ui/ToastOverlay.h"
#include "MirelNotes/Ui/ThemePickerContainerView.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/NotePreviewOpener.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotesCore/Navigator/NavigatorFrame.h"
#include "MirelNotesCore/Navigator/NavigatorSettingKeys.h"
#include "MirelNotesCore/Navigator/NavigatorState.h"
#include "MirelNotesCore/Navigator/PreviewPaneNode.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Platform/LogStore.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

NavigatorWindowController::NavigatorWindowController(NoteStore& store, AppPreferences& prefs, AppState& appState,
                                                     ImageLoader& images, FileRevealer& revealer,
                                                     UserDefaults& standardDefaults, NavigatorWindowMode mode,
                                                     Options options, QObject* parent)
    : QObject(parent)
    , m_noteStore(&store)
    , m_contentStore(store)
    , m_prefs(prefs)
    , m_appState(appState)
    , m_images(images)
    , m_revealer(revealer)
    , m_mode(mode)
    , m_options(std::move(options))
    , m_windowSystem(m_options.session.value_or(PlatformSession::kind()))
    , m_defaults(standardDefaults)
    , m_panel(std::make_unique<QWidget>())
    , m_navState(std::make_unique<NavigatorState>(m_defaults))
{
    buildPanel();
    buildContent();
    applyTheme();
    connect(&m_prefs, &AppPreferences::themeChanged, this, &NavigatorWindowController::applyTheme);
    // The picker's flag is applied one turn later, as it reaches the window.
    connect(&m_appState, &AppState::showThemePickerChanged, this,
            [this](bool show) { QTimer::singleShot(0, this, [this, show] { updateThemePicker(show); }); });
    QTimer::singleShot(0, this, [this] { updateThemePicker(m_appState.showThemePicker()); });
    connect(m_navState.get(), &NavigatorState::isVisibleChanged, this, [this] {
        if (m_navState->isVisible())
            m_lifecycle->show();
        else
            m_lifecycle->hide();
    });
    NotificationCenter::defaultCenter().addObserver(Notifications::navigatorWillDispose, this,
                                                    [this](const QVariantMap&, QObject*) { m_lifecycle->dispose(); });
    restoreFrame();
}

// The content goes before the panel: its views hold on to the state.
NavigatorWindowController::~NavigatorWindowController()
{
    m_panel->removeEventFilter(this);
    delete m_lifecycle;
    delete m_view;
    m_panel.reset();
}

QString NavigatorWindowController::frameKey(NavigatorWindowMode mode)
{
    return NavigatorSettingKeys::windowFramePrefix + rawValue(mode);
}

void NavigatorWindowController::buildPanel()
{
    m_panel->setObjectName(QStringLiteral("navigatorWindow"));
    m_panel->setWindowTitle(QStringLiteral("Navigator"));
    m_panel->resize(1400, 700);
    if (m_mode == NavigatorWindowMode::floating) {
        // Above the others and on every desktop, where the window manager offers it.
        m_windowSystem.manage(*m_panel, WindowSystem::Role::shade);
        m_panel->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    } else {
        m_panel->setWindowFlags(Qt::Window);
    }
    auto* layout = new QVBoxLayout(m_panel.get());
    const int edge = m_mode == NavigatorWindowMode::floating ? floatingEdge : 0;
    layout->setContentsMargins(edge, edge, edge, edge);
    m_panel->installEventFilter(this);
}

void NavigatorWindowController::buildContent()
{
    m_viewState = new NavigatorViewState(m_contentStore, m_prefs, *m_navState, m_defaults, this);
    auto history = std::make_shared<NoteHistoryPreviewSource>(m_contentStore.historyStore());
    m_sidebarHistory = new NavigatorSidebarHistory(m_contentStore, m_prefs, history, m_appState, *m_panel, this);
    NavigatorView::Actions actions;
    // The panes show the restored text at once, whether or not a watch on its
    // folder reports the write, so that the history compares with it.
    actions.onRestore = [this](const QUrl& url, const QString& text) {
        if (m_sidebarHistory->restore(url, text))
            m_viewState->refreshItems({QDir::cleanPath(QFileInfo(url.toLocalFile()).absolutePath())});
    };
    // The focused note again in a new pane, which becomes the selected one.
    actions.onOpenInNewTab = [this] {
        const QUrl url = m_navState->focusedPane().url();
        m_viewState->openInNewTab(url.isEmpty() ? std::nullopt : std::optional(url));
    };
    // Offered only while a preview window registers its opener; the one
    // registered when asked does the opening.
    if (NotePreviewOpener::registered()) {
        actions.onOpenInPreviewWindow = [this](const QUrl& url, int groupIndex) {
            NotePreviewOpener* opener = NotePreviewOpener::registered();
            if (opener && m_noteStore)
                opener->open(url, groupIndex, *m_noteStore, m_noteStore->historyStore(), m_prefs, m_appState);
        };
    }
    m_view = new NavigatorView(*m_viewState, m_appState, m_images, history, LogStore::shared(), actions, m_panel.get());
    m_panel->layout()->addWidget(m_view);
    NavigatorResultsList::Actions listActions;
    listActions.openAndClose = [this](const QUrl& url, int groupIndex) {
        if (m_onOpenFile)
            m_onOpenFile(url, groupIndex, false);
        close();
    };
    listActions.openInNewTab = [this](const QUrl& url) { m_viewState->openInNewTab(url); };
    m_results = new NavigatorResultsArea(*m_view, *m_viewState, m_appState, m_revealer, listActions, m_view);
    // The store follows the same folders with its own watchers, reading only
    // what changed; the list reloads again when its trees land. Here the
    // panes and the tracked notes follow.
    m_folderWatch = new NavigatorFolderWatch(
        m_prefs, [this](const QStringList& changed) { m_viewState->refreshItems(changed); }, this);
    m_lifecycle = new NavigatorLifecycle(*m_viewState, *m_folderWatch, *m_panel);
    const auto rewatch = [this] {
        if (m_navState->isVisible())
            m_folderWatch->start();
    };
    connect(&m_prefs, &AppPreferences::workspacesChanged, this, rewatch);
    connect(&m_prefs, &AppPreferences::fileTreesChanged, this, rewatch);
    connect(&m_viewState->filter(), &NavigatorListFilter::changed, this, rewatch);
    connect(m_sidebarHistory, &NavigatorSidebarHistory::changed, this,
            [this] { m_view->setSidebarHistory(m_sidebarHistory->url(), m_sidebarHistory->revisions()); });
    // The history follows the selected note whenever the History tab is in
    // sight: at a new selection, when the tab or the sidebar is shown, and
    // when the list that was still loading at the selection comes in.
    connect(m_viewState, &NavigatorViewState::selectedURLChanged, this,
            [this] { loadSidebarHistory(HistoryLoad::always); });
    connect(&m_viewState->settings(), &NavigatorViewSettings::sidebarTabChanged, this,
            [this] { loadSidebarHistory(HistoryLoad::always); });
    connect(&m_viewState->settings(), &NavigatorViewSettings::sidebarChanged, this,
            [this] { loadSidebarHistory(HistoryLoad::always); });
    connect(m_viewState, &NavigatorViewState::itemsChanged, this,
            [this] { loadSidebarHistory(HistoryLoad::whenAnotherNote); });
    connect(m_viewState, &NavigatorViewState::historyRequested, this,
            [this](const RecentItem& item) { m_sidebarHistory->load(item); });
    buildBarsAndKeys();
    m_toast = new ToastOverlay(m_appState, m_panel.get());
}

// The selected note's, else the focused pane's, when it is in the lists: a
// restored selection may name a note the list has not loaded yet.
void NavigatorWindowController::loadSidebarHistory(HistoryLoad when)
{
    const NavigatorViewSettings& settings = m_viewState->settings();
    if (!settings.sidebarVisible() || settings.sidebarTab() != NavigatorSidebarTab::history)
        return;
    const QUrl url = m_viewState->selectedURL().value_or(m_navState->focusedPane().url());
    if (url.isEmpty() || (when == HistoryLoad::whenAnotherNote && m_sidebarHistory->url() == url))
        return;
    for (const QList<RecentItem>& items : {m_viewState->filteredItems(), m_viewState->allItems()}) {
        for (const RecentItem& item : items) {
            if (item.url == url) {
                m_sidebarHistory->load(item);
                return;
            }
        }
    }
}

// The search bar, the filter bar and the tab strip in the view's slots; the
// keys through the lifecycle's filter, which sees only this window's keys.
void NavigatorWindowController::buildBarsAndKeys()
{
    m_view->searchBarSlot().layout()->addWidget(new NavigatorSearchBar(*m_viewState, m_appState));
    m_view->filterBarSlot().layout()->addWidget(new NavigatorFilterBar(*m_viewState));
    m_view->tabStripSlot().layout()->addWidget(new NavigatorTabStrip(*m_navState, m_prefs));
    NavigatorKeyboard::Actions keys;
    keys.onOpen = [this](const QUrl& url, int groupIndex, bool floating) {
        if (m_onOpenFile)
            m_onOpenFile(url, groupIndex, floating);
    };
    keys.onClose = [this] { close(); };
    keys.onDispose = [this] {
        const QPointer<NavigatorWindowController> self(this);
        if (m_onDispose)
            m_onDispose();
        if (self)
            close();
    };
    keys.teardownKeyMonitor = [this] { m_lifecycle->teardownKeyMonitor(); };
    keys.focusedScrollArea = [this]() -> QAbstractScrollArea* {
        SinglePreviewPane* pane = m_view->focusedPaneView();
        if (!pane)
            return nullptr;
        for (QAbstractScrollArea* area : pane->findChildren<QAbstractScrollArea*>()) {
            if (area->isVisibleTo(pane))
                return area;
        }
        return nullptr;
    };
    m_keyboard = std::make_unique<NavigatorKeyboard>(*m_viewState, m_appState, m_revealer, std::move(keys));
    m_lifecycle->setKeyDownHandler([this](const QKeyEvent& event) { return m_keyboard->keyPress(event); });
}

void NavigatorWindowController::applyTheme()
{
    QPalette colours = m_panel->palette();
    colours.setColor(QPalette::Window, ShadeStyle::color(palette(m_prefs.theme()).background));
    m_panel->setPalette(colours);
    m_panel->setAutoFillBackground(true);
    m_view->applyTheme();
}

void NavigatorWindowController::restoreFrame()
{
    QList<QRectF> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append(QRectF(screen->availableGeometry()));
    std::optional<QRectF> main;
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        main = QRectF(primary->availableGeometry());
    const QString stored = m_defaults.object(frameKey(m_mode)).toString();
    const std::optional<QRectF> frame = NavigatorFrame::restoredFrame(stored, screens, main);
    if (!frame)
        return;
    m_restoringFrame = true;
    m_panel->setGeometry(frame->toRect());
    m_restoringFrame = false;
}

void NavigatorWindowController::saveFrame()
{
    if (m_restoringFrame)
        return;
    m_defaults.set(frameKey(m_mode), NavigatorFrame::formatFrame(QRectF(m_panel->geometry())));
}

// Only opening a note in its own window would follow the new store; the
// content keeps the store it was built with.
void NavigatorWindowController::setNoteStore(NoteStore* store)
{
    m_noteStore = store;
}

// A window manager ignores an activation request for a window it does not
// manage yet, and places a new window it may not focus under the active one
// (the shade's window in window mode): a window shown now asks again once it
// is on screen.
void NavigatorWindowController::bringForward()
{
    const bool wasVisible = m_panel->isVisible();
    m_panel->show();
    m_panel->raise();
    m_panel->activateWindow();
    requestActivation();
    if (!wasVisible && m_panel->windowHandle()) {
        m_activateWhenExposed = true;
        m_panel->windowHandle()->installEventFilter(this);
    }
}

void NavigatorWindowController::requestActivation()
{
    m_windowSystem.requestActivation(*m_panel, m_options.lastHotkeyPressTime ? m_options.lastHotkeyPressTime() : 0);
}

void NavigatorWindowController::setContentVisible(bool visible)
{
    m_navState->setVisible(visible);
}

void NavigatorWindowController::close()
{
    m_appState.setShowThemePicker(false);
    m_navState->setVisible(false);
    m_panel->hide();
}

void NavigatorWindowController::updateThemePicker(bool show)
{
    if (show) {
        if (m_themePicker)
            return;
        QWidget* focused = QApplication::focusWidget();
        m_savedFocus = focused && focused->window() == m_panel.get() ? focused : nullptr;
        m_themePicker = new ThemePickerContainerView(m_appState, m_prefs, m_panel.get());
        placeOverlays();
        m_themePicker->show();
        m_themePicker->raise();
        return;
    }
    delete m_themePicker;
    if (m_savedFocus)
        m_savedFocus->setFocus(Qt::OtherFocusReason);
    m_savedFocus = nullptr;
}

void NavigatorWindowController::placeOverlays()
{
    if (m_themePicker)
        m_themePicker->setGeometry(m_view->geometry());
    m_toast->place();
}

// The title-bar close button: the owner drops the navigator a turn later; the
// window only hides now.
void NavigatorWindowController::handleCloseButton()
{
    NotificationCenter::defaultCenter().post(Notifications::navigatorWillDispose);
    if (m_onDispose)
        m_onDispose();
}

// A window of our own taking over (a confirmation) keeps the floating
// navigator; any other window hides it. Decided once the new window is known.
void NavigatorWindowController::handleDeactivation()
{
    QTimer::singleShot(0, this, [this] {
        if (!m_panel->isVisible() || m_panel->isActiveWindow())
            return;
        const QWidget* active = QApplication::activeWindow();
        for (const QWidget* owner = active; owner; owner = owner->parentWidget()) {
            if (owner == m_panel.get())
                return;
        }
        close();
    });
}

bool NavigatorWindowController::pressBackground(const QPoint& position)
{
    QWindow* window = m_panel->windowHandle();
    if (!window)
        return false;
    const QRect area = m_panel->rect();
    Qt::Edges edges;
    if (position.x() < floatingEdge)
        edges |= Qt::LeftEdge;
    if (position.x() >= area.width() - floatingEdge)
        edges |= Qt::RightEdge;
    if (position.y() < floatingEdge)
        edges |= Qt::TopEdge;
    if (position.y() >= area.height() - floatingEdge)
        edges |= Qt::BottomEdge;
    return edges ? window->startSystemResize(edges) : window->startSystemMove();
}

bool NavigatorWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_panel)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::Expose && m_activateWhenExposed && watched == m_panel->windowHandle()
        && m_panel->windowHandle()->isExposed()) {
        m_activateWhenExposed = false;
        m_panel->windowHandle()->removeEventFilter(this);
        m_panel->raise();
        requestActivation();
    }
    if (watched != m_panel.get())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        saveFrame();
        placeOverlays();
        break;
    case QEvent::Close:
        handleCloseButton();
        break;
    case QEvent::ActivationChange:
        if (m_mode == NavigatorWindowMode::floating && !m_panel->isActiveWindow())
            handleDeactivation();
        break;
    case QEvent::MouseButtonPress: {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (m_mode == NavigatorWindowMode::floating && press->button() == Qt::LeftButton)
            return pressBackground(press->position().toPoint());
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
