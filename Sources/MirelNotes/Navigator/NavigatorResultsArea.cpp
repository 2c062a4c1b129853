/*
 * Builds the results list, the empty state, a loading spinner page and the status bar into the
 * view's slots, then pushes fresh values into them. Signals from the view state, its filter, the
 * store and the focused pane lead to refreshTexts, which reads its values anew and holds no copy.
 * The pane connections are rebuilt when the focus or the pane list changes, so the timings come
 * from the pane that has the focus now. A theme change goes through applyTheme.
 */
#include "NavigatorResultsArea.h"

#include "NavigatorEmptyState.h"
#include "NavigatorResultsModel.h"
#include "NavigatorStatusBar.h"
#include "NavigatorView.h"
#include "NavigatorViewState.h"
// The view's inline pane accessor needs the complete pane type.
#include "SinglePreviewPane.h"

#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Ui/SpinnerCard.h"
#include "MirelNotesCore/Navigator/NavigatorState.h"
#include "MirelNotesCore/Navigator/PreviewPaneNode.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QLayout>

NavigatorResultsArea::NavigatorResultsArea(NavigatorView& view, NavigatorViewState& state, AppState& appState,
                                           FileRevealer& revealer, NavigatorResultsList::Actions actions,
                                           QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_list(new NavigatorResultsList(state, appState, revealer, std::move(actions), &view.resultsSlot()))
    , m_emptyState(new NavigatorEmptyState(&view.emptyStateSlot()))
    , m_statusBar(new NavigatorStatusBar(&view.statusBarSlot()))
{
    view.resultsSlot().layout()->addWidget(m_list);
    view.emptyStateSlot().layout()->addWidget(m_emptyState);
    m_loadingState = SpinnerCard::centredPage(QStringLiteral("navigatorLoadingState"), isDark(m_state.prefs().theme()));
    view.emptyStateSlot().layout()->addWidget(m_loadingState);
    view.statusBarSlot().layout()->addWidget(m_statusBar);

    // The list connected its own slots to these signals in its constructor, which ran in the
    // initialiser list above. Qt calls slots in the order they were connected, so the model has
    // taken the new rows before refreshTexts reads rowCount(). The other order would show the
    // previous count.
    connect(&m_state, &NavigatorViewState::itemsChanged, this, &NavigatorResultsArea::refreshTexts);
    connect(&m_state.filter(), &NavigatorListFilter::changed, this, &NavigatorResultsArea::refreshTexts);
    // The special filters list by these sets, so their changes change the count.
    NoteStore& store = m_state.store();
    connect(&store, &NoteStore::previewedURLsChanged, this, &NavigatorResultsArea::refreshTexts);
    connect(&store, &NoteStore::changedPreviewURLsChanged, this, &NavigatorResultsArea::refreshTexts);
    connect(&store, &NoteStore::starredURLsChanged, this, &NavigatorResultsArea::refreshTexts);
    NavigatorState& navState = m_state.navState();
    connect(&navState, &NavigatorState::selectedPaneIDChanged, this, &NavigatorResultsArea::watchFocusedPane);
    connect(&navState, &NavigatorState::panesChanged, this, &NavigatorResultsArea::watchFocusedPane);
    connect(&m_state.prefs(), &AppPreferences::themeChanged, this, &NavigatorResultsArea::applyTheme);
    watchFocusedPane();
    applyTheme();
}

void NavigatorResultsArea::watchFocusedPane()
{
    // The old pane's connections go first: left in place, a pane that lost the focus would still
    // trigger refreshes, and returning to it would connect it twice.
    for (const QMetaObject::Connection& connection : std::as_const(m_paneConnections))
        disconnect(connection);
    m_paneConnections.clear();
    PreviewPaneNode& focused = m_state.navState().focusedPane();
    m_paneConnections.append(
        connect(&focused, &PreviewPaneNode::contentChanged, this, &NavigatorResultsArea::refreshTexts));
    m_paneConnections.append(
        connect(&focused, &PreviewPaneNode::lastWallMsChanged, this, &NavigatorResultsArea::refreshTexts));
    m_paneConnections.append(
        connect(&focused, &PreviewPaneNode::lastRenderMsChanged, this, &NavigatorResultsArea::refreshTexts));
    // The new pane has its own line count and timings, so the bar is refreshed without waiting for
    // that pane's next signal.
    refreshTexts();
}

void NavigatorResultsArea::refreshTexts()
{
    const PreviewPaneNode& focused = m_state.navState().focusedPane();
    m_statusBar->setValues({m_state.focusedPreviewLineCount(), focused.lastWallMs(), focused.lastRenderMs(),
                            m_list->resultsModel().rowCount()});
    m_emptyState->setQuery(m_state.filter().searchQuery());
    // The two pages share one slot and get opposite visibility; neither depends on the row count.
    m_emptyState->setVisible(!m_state.isListLoading());
    m_loadingState->setVisible(m_state.isListLoading());
}

void NavigatorResultsArea::applyTheme()
{
    const QColor dim = ShadeStyle::color(::palette(m_state.prefs().theme()).dim);
    m_emptyState->setDim(dim);
    m_statusBar->setDim(dim);
    // Rows look up their colours while painting, so a repaint is enough.
    m_list->viewport()->update();
}
