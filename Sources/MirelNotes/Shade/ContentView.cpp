#include "ContentView.h"

#include "BorderOverlay.h"
#include "ChromeDivider.h"
#include "ContentPaneHost.h"
#include "MinimizeRestoreOverlay.h"
#include "PlainShadePanes.h"
#include "PullTabView.h"
#include "ShadeChordKeys.h"
#include "ShadeOverlays.h"
#include "ShadePanes.h"
#include "ShadeToolbar.h"
#include "MirelNotes/Ui/ShadeStyle.h"
#include "SidebarDivider.h"
#include "TabBar.h"
#include "ToolbarStrip.h"

#include "MirelNotes/Ui/ToastOverlay.h"
#include "MirelNotes/Shade/StartUpNotices.h"
#include "MirelNotes/Platform/DesktopServices.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Shade/BuildInfoOverlay.h"

#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr QSize pullTabSize(48, 18);
// Between a long note's last line, scrolled to its end, and the build label.
constexpr int gapAboveBuildInfo = 8;

QBoxLayout* unconstrained(QBoxLayout* layout)
{
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    return layout;
}

} // namespace

ContentView::ContentView(const ShadeContentArguments& arguments, std::unique_ptr<ShadePanes> panes,
                         PluginPages* pluginPages, QWidget* parent)
    : QWidget(parent)
    , m_store(arguments.noteStore)
    , m_appState(arguments.appState)
    , m_prefs(arguments.prefs)
    , m_panes(std::move(panes))
    , m_pluginPages(pluginPages)
{
    setMinimumSize(0, 0);
    m_settingsFold.setSingleShot(true);
    m_settingsFold.setInterval(0);
    buildWorkArea();
    buildLayout(arguments);
    addToolbarMenuKeys();
    m_pullTabSlot = new QWidget(this);
    PullTabView::fillBottomStrip(*m_pullTabSlot, m_prefs, arguments.quit);
    m_border = new BorderOverlay(this);
    m_buildInfo = new BuildInfoOverlay(*this);
    m_buildInfo->installEventFilter(this);
    // One toast for the editor, the plug-in pages and the boards, in the
    // content pane's corner: the failures of a page's actions are told where
    // the user is looking. It lies over the whole view, so that the build
    // label, which shares that corner, never covers it.
    m_toast = new ToastOverlay(m_appState, this, m_contentPane);
    new StartUpNotices(m_store, m_appState, *m_contentPane, this);
    m_overlays = new ShadeOverlays(m_appState, m_prefs, *this);
    m_chordKeys = new ShadeChordKeys(*this, m_appState, m_prefs);
    observe();
    refresh();
}

ContentView::~ContentView() = default;

std::unique_ptr<QWidget> ContentView::make(const ShadeContentArguments& arguments)
{
    return std::make_unique<ContentView>(arguments, std::make_unique<PlainShadePanes>(arguments), arguments.pluginPages);
}

void ContentView::buildWorkArea()
{
    m_workArea = new QWidget(this);
    m_sidebar = m_panes->makeSidebar().release();
    m_sidebarDivider = new SidebarDivider(m_store, m_prefs);
    m_contentPane = new ContentPaneHost(*m_panes, m_pluginPages, m_prefs);
    QBoxLayout* row = unconstrained(new QHBoxLayout(m_workArea));
    row->addWidget(m_sidebar);
    row->addWidget(m_sidebarDivider);
    row->addWidget(m_contentPane, 1);
    m_restoreOverlay = new MinimizeRestoreOverlay(m_appState, *m_workArea);
}

// The toolbar menu shows these keys beside its items, and no editor or menu
// bar answers them: the shade does, wherever its focus is.
void ContentView::addToolbarMenuKeys()
{
    const std::pair<ToolbarModel::Action, QKeySequence> keys[] = {
        {ToolbarModel::Action::minimize, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M)},
        {ToolbarModel::Action::togglePinned, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)},
    };
    for (const auto& [command, sequence] : keys) {
        auto* action = new QAction(this);
        action->setShortcut(sequence);
        action->setShortcutContext(Qt::WindowShortcut); // also with the focus on the window itself
        connect(action, &QAction::triggered, this, [this, command] { m_toolbarContent->actions().run(command); });
        addAction(action);
    }
}

void ContentView::buildLayout(const ShadeContentArguments& arguments)
{
    m_toolbar = new ToolbarStrip(m_appState, m_prefs);
    m_toolbarContent = new ShadeToolbar(m_appState, m_prefs, m_store, arguments.desktop.updater, arguments.quit,
                                        m_toolbar->row(), *m_toolbar);
    m_tabBarSlot = new QWidget;
    m_tabBar = new TabBar(m_store, m_appState, m_prefs, m_pluginPages, arguments.desktop.revealer);
    unconstrained(new QHBoxLayout(m_tabBarSlot))->addWidget(m_tabBar);
    m_divider = new ChromeDivider(m_prefs);
    QBoxLayout* column = unconstrained(new QVBoxLayout(this));
    column->addWidget(m_toolbar);
    column->addWidget(m_tabBarSlot);
    column->addWidget(m_divider);
    column->addWidget(m_workArea, 1);
}

void ContentView::observe()
{
    const auto refreshNow = [this] { refresh(); };
    connect(&m_store, &NoteStore::openTabsChanged, this, refreshNow);
    connect(&m_store, &NoteStore::selectedURLChanged, this, refreshNow);
    connect(&m_store, &NoteStore::activeGroupChanged, this, refreshNow);
    connect(&m_appState, &AppState::isMinimizedChanged, this, refreshNow);
    connect(&m_appState, &AppState::isWindowModeChanged, this, refreshNow);
    connect(&m_appState, &AppState::sidebarVisibleChanged, this, refreshNow);
    connect(&m_appState, &AppState::isDarkThemeChanged, this, refreshNow);
    connect(&m_appState, &AppState::showKeyboardShortcutsChanged, this, refreshNow);
    connect(&m_appState, &AppState::showThemePickerChanged, this, refreshNow);
    connect(&m_appState, &AppState::showAltTabSwitcherChanged, this, refreshNow);
    connect(&m_prefs, &AppPreferences::changed, &m_settingsFold, qOverload<>(&QTimer::start));
    connect(&m_settingsFold, &QTimer::timeout, this, refreshNow);
}

ShadeLayoutInput ContentView::layoutInput() const
{
    ShadeLayoutInput input;
    input.isMinimized = m_appState.isMinimized();
    input.isWindowMode = m_appState.isWindowMode();
    input.sidebarVisible = m_appState.sidebarVisible();
    input.tabCount = int(m_store.openTabs().size());
    input.chromeBorderWidth = m_prefs.chromeBorderWidth();
    input.showKeyboardShortcuts = m_appState.showKeyboardShortcuts();
    input.showThemePicker = m_appState.showThemePicker();
    input.showAltTabSwitcher = m_appState.showAltTabSwitcher();
    return input;
}

void ContentView::refresh()
{
    m_presence = ShadeLayoutRules::presence(layoutInput());
    m_toolbar->setVisible(m_presence.toolbar);
    m_tabBarSlot->setVisible(m_presence.tabBar);
    m_tabBar->setShowRestoreButton(m_appState.isMinimized());
    m_sidebar->setVisible(m_presence.sidebar);
    m_sidebarDivider->setVisible(m_presence.sidebar);
    m_restoreOverlay->setPresent(m_presence.restoreControl);
    m_pullTabSlot->setVisible(m_presence.pullTab);
    layout()->setContentsMargins(0, 0, 0, int(m_presence.bottomStrip));
    m_contentPane->showFor(m_store.selectedURL());
    placeChrome();
    update();
    m_toolbar->update();
    m_divider->update();
    m_sidebarDivider->update();
    m_contentPane->currentWidget()->update();
}

QColor ContentView::bodyFill() const
{
    return ShadeStyle::materialForPreference(m_prefs, window()->testAttribute(Qt::WA_TranslucentBackground));
}

void ContentView::resizeEvent(QResizeEvent*)
{
    placeChrome();
}

void ContentView::placeChrome()
{
    const bool windowMode = m_appState.isWindowMode();
    m_pullTabSlot->setGeometry(QRect(QPoint((width() - pullTabSize.width()) / 2, height() - pullTabSize.height()),
                                     pullTabSize));
    const QSizeF size(this->size());
    const double stroke = ShadeLayoutRules::borderWidth(m_prefs.chromeBorderWidth(), size, windowMode).value_or(0);
    m_border->setGeometry(rect());
    m_border->setStroke(ShadeLayoutRules::borderPath(m_prefs.chromeBorderWidth(), size, windowMode), stroke,
                        ShadeStyle::accent(m_prefs, BorderOverlay::opacity));
    m_border->raise();
    m_buildInfo->raise();
    keepTextClearOfBuildInfo();
    m_toast->raise();
    if (m_overlays) // resized before the overlays exist
        m_overlays->raise();
    applyMask();
}

bool ContentView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_buildInfo) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            keepTextClearOfBuildInfo();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The build label lies over the content pane's bottom-right corner, where a
// long note's last line comes to rest: while the label is there (a click
// dismisses it; a hidden shade does not), the text's end scrolls above it.
void ContentView::keepTextClearOfBuildInfo()
{
    const int paneBottom = height() - int(m_presence.bottomStrip);
    const int covered = m_buildInfo->isHidden() ? 0 : paneBottom - m_buildInfo->y();
    m_panes->setEditorBottomClearance(covered > 0 ? covered + gapAboveBuildInfo : 0);
}

void ContentView::changeEvent(QEvent* event)
{
    // Built before it has a window, the view is its own window at first: the
    // shape moves to the window that takes it in.
    if (event->type() == QEvent::ParentChange)
        placeChrome();
    QWidget::changeEvent(event);
}

void ContentView::applyMask()
{
    QWidget* host = window();
    if (m_maskedHost && m_maskedHost != host)
        m_maskedHost->clearMask();
    m_maskedHost = host;
    if (m_appState.isWindowMode()) {
        m_visibleRegion = QRegion();
        host->clearMask();
        return;
    }
    // The pull-tab slot counts only once a pull tab sits in it.
    const bool pullTabShown = m_pullTabSlot->isVisibleTo(this) && !m_pullTabSlot->children().isEmpty();
    const QRect pullTab = pullTabShown ? m_pullTabSlot->geometry() : QRect();
    m_visibleRegion = ShadeLayoutRules::visibleRegion(size(), false, pullTab);
    // X Shape cuts the window to the region, compositor or not; other platforms
    // have no window shapes and the translucent strip stays unpainted there.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        host->setMask(m_visibleRegion.translated(mapTo(host, QPoint(0, 0))));
}

void ContentView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ShadeLayoutRules::bodyOutline(QSizeF(size()), m_appState.isWindowMode()), bodyFill());
}
