/*
 * Lays out the navigator window's content and keeps it in step with the view state, the settings
 * and the panes. Bars, results and the empty state are bare slots with a layout; the split, the
 * sidebar and the focused pane's preview are built here. User actions write to the settings or
 * NavigatorState, whose signals then call the refresh methods, so a change from elsewhere takes
 * the same path. rebuildPaneView replaces the preview and moves the content connections to the new
 * pane, and refreshSidebarInputs gathers all the sidebar shows.
 */
#include "NavigatorView.h"

#include "NavigatorSplitPane.h"
#include "NavigatorViewSettings.h"
#include "NavigatorViewState.h"
#include "SinglePreviewPane.h"

#include "MirelNotes/HistoryPanels/ResizableSidebar.h"
#include "MirelNotes/Ui/Hairline.h"
#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotesCore/Navigator/NavigatorState.h"
#include "MirelNotesCore/Navigator/PreviewPaneNode.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int navigatorTabStripHeight = 30;

} // namespace

// The initialiser list already calls makeDivider, which appends to m_dividers, so that member must
// be declared before m_statusDivider.
NavigatorView::NavigatorView(NavigatorViewState& state, AppState& appState, ImageLoader& images,
                             std::shared_ptr<PreviewHistorySource> history, LogStore& log, Actions actions,
                             QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_settings(state.settings())
    , m_prefs(state.prefs())
    , m_appState(appState)
    , m_images(images)
    , m_navState(state.navState())
    , m_actions(std::move(actions))
    , m_searchBarSlot(makeSlot(QStringLiteral("searchBarSlot")))
    , m_filterBarSlot(makeSlot(QStringLiteral("filterBarSlot")))
    , m_statusDivider(makeDivider())
    , m_statusBarSlot(makeSlot(QStringLiteral("statusBarSlot")))
{
    setObjectName(QStringLiteral("navigatorView"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(m_searchBarSlot);
    stack->addWidget(makeDivider());
    stack->addWidget(m_filterBarSlot);
    stack->addWidget(makeDivider());
    // The preview area must exist before buildContentArea, which hands it to the split pane.
    buildPreviewArea();
    buildContentArea();

    OutlineLogSidebar::Actions sidebarActions;
    // The sidebar's tab and visibility are only stored here; the settings' signals connected below
    // bring the change to the screen.
    sidebarActions.onTabChange = [this](NavigatorSidebarTab tab) { m_settings.setSidebarTab(tab); };
    sidebarActions.onClose = [this] { m_settings.setSidebarVisible(false); };
    sidebarActions.onRestore = [this](const QUrl& url, const QString& text) {
        // The owner may leave this action unset, so it is tested when the user asks for a restore.
        if (m_actions.onRestore)
            m_actions.onRestore(url, text);
    };
    sidebarActions.onScrollToLine = [this](int line) { scrollToLine(line); };
    auto* sidebar = new OutlineLogSidebar(m_prefs, std::move(history), log, sidebarActions, {});
    m_sidebarBox = new ResizableSidebar(
        {[this] { return m_settings.sidebarWidth(); }, [this](double width) { m_settings.setSidebarWidth(width); }},
        sidebar, m_contentArea);
    // Added after the empty state and the split, so the sidebar stands at the end of the row.
    m_contentArea->layout()->addWidget(m_sidebarBox);

    stack->addWidget(m_contentArea, 1);
    stack->addWidget(m_statusDivider);
    stack->addWidget(m_statusBarSlot);

    connect(&m_state, &NavigatorViewState::itemsChanged, this, &NavigatorView::refreshContentArea);
    connect(&m_state.filter(), &NavigatorListFilter::changed, this, &NavigatorView::refreshContentArea);
    connect(&m_settings, &NavigatorViewSettings::sidebarChanged, this, &NavigatorView::refreshContentArea);
    connect(&m_settings, &NavigatorViewSettings::sidebarTabChanged, this, &NavigatorView::refreshSidebarInputs);
    connect(&m_settings, &NavigatorViewSettings::statusBarChanged, this, &NavigatorView::refreshStatusBar);
    connect(&m_settings, &NavigatorViewSettings::layoutChanged, this,
            [this] { m_split->setHorizontal(m_settings.layoutIsHorizontal()); });
    connect(&m_navState, &NavigatorState::selectedPaneIDChanged, this, &NavigatorView::rebuildPaneView);
    connect(&m_navState, &NavigatorState::panesChanged, this, &NavigatorView::rebuildPaneView);
    // A committed drag comes back through this signal too. The split pane already shows that size
    // and ignores differences of up to 2 px, so the round trip ends there.
    connect(&m_navState, &NavigatorState::splitWidthChanged, this,
            [this] { m_split->setFirstPaneSize(m_navState.splitWidth()); });
    connect(&m_prefs, &AppPreferences::themeChanged, this, &NavigatorView::applyTheme);

    // These calls fill the widgets for the first time and use m_split, m_sidebarBox and the
    // dividers, so they must follow all the building above.
    rebuildPaneView();
    refreshContentArea();
    refreshStatusBar();
    applyTheme();
}

NavigatorView::~NavigatorView() = default;

// The view returned is replaced whenever the panes or the selection change, so callers should ask
// again and not keep the pointer.
SinglePreviewPane* NavigatorView::focusedPaneView() const
{
    return m_paneView;
}

// The slot starts as a child of the whole view; the build methods move those that belong deeper in
// the layout.
QWidget* NavigatorView::makeSlot(const QString& name)
{
    auto* slot = new QWidget(this);
    slot->setObjectName(name);
    auto* layout = new QHBoxLayout(slot);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return slot;
}

// A hairline in the theme's dim colour at 0.2 opacity.
Hairline* NavigatorView::makeDivider()
{
    auto* divider = new Hairline(Qt::Horizontal, this);
    // Registered so that applyTheme can colour it; a divider made any other way would miss theme
    // changes.
    m_dividers.append(divider);
    return divider;
}

void NavigatorView::buildPreviewArea()
{
    m_previewArea = new QWidget(this);
    m_previewArea->setObjectName(QStringLiteral("previewArea"));
    m_previewLayout = new QVBoxLayout(m_previewArea);
    m_previewLayout->setContentsMargins(0, 0, 0, 0);
    m_previewLayout->setSpacing(0);
    m_tabStripSlot = makeSlot(QStringLiteral("tabStripSlot"));
    // Moved under the preview area, so that it is hidden together with the preview when the list
    // is empty.
    m_tabStripSlot->setParent(m_previewArea);
    m_tabStripSlot->setFixedHeight(navigatorTabStripHeight);
    m_tabDivider = makeDivider();
    m_tabDivider->setParent(m_previewArea);
    m_previewLayout->addWidget(m_tabStripSlot);
    m_previewLayout->addWidget(m_tabDivider);
}

void NavigatorView::buildContentArea()
{
    m_contentArea = new QWidget(this);
    m_contentArea->setObjectName(QStringLiteral("contentArea"));
    auto* row = new QHBoxLayout(m_contentArea);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_emptyStateSlot = makeSlot(QStringLiteral("emptyStateSlot"));
    m_emptyStateSlot->setParent(m_contentArea);
    m_emptyStateSlot->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_resultsSlot = makeSlot(QStringLiteral("resultsSlot"));
    // The split pane puts both widgets into its own splitter, so they leave the parents they were
    // made with.
    m_split = new NavigatorSplitPane(m_resultsSlot, m_previewArea, m_settings.layoutIsHorizontal(),
                                     m_navState.splitWidth(), m_contentArea);
    connect(m_split, &NavigatorSplitPane::dragCommitted, this, [this](double size) {
        m_navState.setSplitWidth(size);
        // Read back from the state, so the settings store the width the state holds after the
        // call, not the raw drag size.
        m_state.settings().setSplitWidth(m_navState.splitWidth());
    });
    // Both items stretch, but refreshContentArea shows just one of them at a time.
    row->addWidget(m_emptyStateSlot, 1);
    row->addWidget(m_split, 1);
}

// A new pane view for the focused pane: a change of selected pane never
// carries one pane's view state over to another.
void NavigatorView::rebuildPaneView()
{
    // The tab strip and its divider come and go together: with two panes they show, and closing
    // one hides them again.
    const bool several = m_navState.panes().size() >= 2;
    m_tabStripSlot->setVisible(several);
    m_tabDivider->setVisible(several);
    PreviewPaneNode& focused = m_navState.focusedPane();
    delete m_paneView;
    SinglePreviewPane::Actions actions;
    // The selected pane is looked up at the click, not captured when the view is made.
    actions.onClose = [this] { m_navState.removePane(m_navState.selectedPaneID()); };
    actions.onNewTab = [this] {
        if (m_actions.onOpenInNewTab)
            m_actions.onOpenInNewTab();
    };
    // Set only when the owner supplied the action, unlike onNewTab, which tests on each call.
    // openFocusedInPreviewWindow relies on this and calls the action without a test.
    if (m_actions.onOpenInPreviewWindow)
        actions.onOpenInWindow = [this] { openFocusedInPreviewWindow(); };
    m_paneView = new SinglePreviewPane(focused, m_state.store(), m_prefs, m_appState, m_images, m_state.settings(),
                                       !several, actions, m_previewArea);
    m_previewLayout->addWidget(m_paneView, 1);
    // The connections move to the new pane before the sidebar is filled, so a later change of its
    // content reaches the sidebar.
    watchFocusedPane();
    refreshSidebarInputs();
}

// The note's workspace as the list gives it, 0 when the list lacks it; the
// pane then closes, its note now in a window of its own.
void NavigatorView::openFocusedInPreviewWindow()
{
    // A copy, because the pane it comes from is removed at the end.
    const QUrl url = m_navState.focusedPane().url();
    if (url.isEmpty())
        return;
    int groupIndex = 0;
    // The search runs over the filtered list, so a note the filter hides also gets 0.
    for (const RecentItem& item : m_state.filteredItems()) {
        if (item.url == url) {
            groupIndex = item.groupIndex;
            break;
        }
    }
    m_actions.onOpenInPreviewWindow(url, groupIndex);
    m_navState.removePane(m_navState.selectedPaneID());
}

void NavigatorView::watchFocusedPane()
{
    // Without this, panes focused earlier would go on refreshing the sidebar whenever their
    // content changed.
    for (const QMetaObject::Connection& connection : std::as_const(m_paneConnections))
        disconnect(connection);
    m_paneConnections.clear();
    PreviewPaneNode& focused = m_navState.focusedPane();
    m_paneConnections.append(
        connect(&focused, &PreviewPaneNode::contentChanged, this, &NavigatorView::refreshSidebarInputs));
    m_paneConnections.append(
        connect(&focused, &PreviewPaneNode::structureChanged, this, &NavigatorView::refreshSidebarInputs));
}

void NavigatorView::refreshContentArea()
{
    // The list can be empty because there are no notes or because the filter matches none; both
    // show the empty state. The sidebar's visibility doesn't depend on it.
    const bool empty = m_state.filteredItems().isEmpty();
    const bool sidebar = m_settings.sidebarVisible();
    m_emptyStateSlot->setVisible(empty);
    m_split->setVisible(!empty);
    m_sidebarBox->setVisible(sidebar);
    refreshSidebarInputs();
}

void NavigatorView::refreshStatusBar()
{
    m_statusDivider->setVisible(m_settings.showStatusBar());
    m_statusBarSlot->setVisible(m_settings.showStatusBar());
}

void NavigatorView::setSidebarHistory(const std::optional<QUrl>& url, const QList<NoteRevision>& revisions)
{
    // Kept here because each refresh sends the sidebar a full set of inputs, also when only the
    // tab or the pane's content has changed.
    m_historyURL = url;
    m_historyRevisions = revisions;
    refreshSidebarInputs();
}

// Builds the whole set afresh from the current state, so callers need not say what changed and may
// call it repeatedly.
void NavigatorView::refreshSidebarInputs()
{
    const PreviewPaneNode& focused = m_navState.focusedPane();
    OutlineLogSidebar::Inputs inputs;
    inputs.tab = m_settings.sidebarTab();
    inputs.historyURL = m_historyURL;
    inputs.historyRevisions = m_historyRevisions;
    // A pane without content gives an empty string.
    inputs.historyCurrentContent = focused.content().value_or(QString());
    inputs.fileTrees = m_prefs.fileTrees();
    inputs.structure = focused.structure();
    m_sidebarBox->sidebar().setInputs(std::move(inputs));
}

// The start of the line: just after the (line - 1)th line feed, or after the
// last one when the text has fewer lines.
void NavigatorView::scrollToLine(int line)
{
    // Lines count from 1; a smaller number is ignored.
    if (line < 1 || !m_paneView)
        return;
    const std::optional<QString>& text = m_navState.focusedPane().content();
    if (!text)
        return;
    qsizetype offset = 0;
    for (int seen = 1; seen < line; ++seen) {
        const qsizetype feed = text->indexOf(u'\n', offset);
        if (feed < 0)
            break;
        offset = feed + 1;
    }
    m_paneView->centreOnOffset(offset);
}

bool NavigatorView::isDarkScheme() const
{
    return isDark(m_prefs.theme());
}

void NavigatorView::applyTheme()
{
    const ThemePalette& colours = ::palette(m_prefs.theme());
    const QColor hairline = ShadeStyle::color(colours.dim, 0.2);
    // Covers every divider makeDivider has handed out, including those inside the preview area.
    for (Hairline* divider : std::as_const(m_dividers))
        divider->setColor(hairline);
    m_sidebarBox->setDark(isDarkScheme());
    // The background isn't stored: paintEvent reads it from the theme, so a repaint is all it
    // needs.
    update();
}

void NavigatorView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ShadeStyle::color(::palette(m_prefs.theme()).background));
}
