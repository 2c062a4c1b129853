/*
 * Shows the filtered notes and turns mouse input into changes of the view state, the store or a
 * row menu. The model supplies the rows, while the delegate paints them and reports hits on the
 * star and the menu button. A clicked row goes through NavigatorClickRules, and the outcome is
 * written to the view state, whose signals come back to repaint and scroll. Changes that can alter
 * the list refresh the model; changes of marks repaint the rows. The hovered row and the spinner
 * angle are handed to the delegate before a repaint is asked for.
 */
#include "NavigatorResultsList.h"

#include "NavigatorClickRules.h"
#include "NavigatorNoteCopy.h"
#include "NavigatorResultsModel.h"
#include "NavigatorRowDelegate.h"
#include "NavigatorViewState.h"

#include "MirelNotes/Platform/FileRevealer.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/BusySpinner.h"
#include "MirelNotes/Ui/NotePreviewOpener.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>

namespace {

// Milliseconds per spinner step, so 12.5 steps a second while a scan runs.
constexpr int navigatorSpinnerFrameMs = 80;

} // namespace

NavigatorResultsList::NavigatorResultsList(NavigatorViewState& state, AppState& appState, FileRevealer& revealer,
                                           Actions actions, QWidget* parent)
    : QListView(parent)
    , m_state(state)
    , m_store(state.store())
    , m_prefs(state.prefs())
    , m_appState(appState)
    , m_revealer(revealer)
    , m_actions(std::move(actions))
    , m_model(new NavigatorResultsModel(state, this))
    , m_delegate(new NavigatorRowDelegate(*m_model, m_prefs, this))
{
    setObjectName(QStringLiteral("navigatorResultsList"));
    setModel(m_model);
    setItemDelegate(m_delegate);
    // Holds because the delegate's row height depends on fonts alone. If the height varied by row
    // the layout would be wrong, since the view measures one item for all.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    // This blocks editors, not the delegate's editorEvent: the view still hands it mouse releases,
    // which the star and the menu button need.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));

    connect(this, &QAbstractItemView::clicked, this, &NavigatorResultsList::click);
    connect(m_delegate, &NavigatorRowDelegate::starClicked, this,
            [this](int row) { m_store.stars().toggleStar(m_model->items().at(row).url); });
    connect(m_delegate, &NavigatorRowDelegate::menuClicked, this, &NavigatorResultsList::showMenu);

    // The list itself changes with the notes and the filters; the marks of its
    // rows with the store's sets, the counts and the selection.
    connect(&m_state, &NavigatorViewState::itemsChanged, this, [this] { m_model->refresh(true); });
    // A filter change says nothing about files, so existence answers already cached are kept;
    // itemsChanged asks the disk again for each listed note.
    connect(&m_state.filter(), &NavigatorListFilter::changed, this, [this] { m_model->refresh(false); });
    connect(&m_store, &NoteStore::previewedURLsChanged, this, [this] { m_model->refresh(false); });
    connect(&m_store, &NoteStore::changedPreviewURLsChanged, this, [this] { m_model->refresh(false); });
    connect(&m_store, &NoteStore::starredURLsChanged, this, [this] { m_model->refresh(false); });
    connect(&m_store, &NoteStore::autoTrackedURLsChanged, this, &NavigatorResultsList::repaintRows);
    connect(&m_store, &NoteStore::previewDiffCountsChanged, this, &NavigatorResultsList::repaintRows);
    connect(&m_store, &NoteStore::isDiffScanActiveChanged, this, &NavigatorResultsList::followSpinner);
    connect(&m_state, &NavigatorViewState::selectedURLChanged, this, &NavigatorResultsList::scrollToSelection);
    connect(&m_state, &NavigatorViewState::selectedURLsChanged, this, &NavigatorResultsList::repaintRows);
    connect(&m_prefs, &AppPreferences::themeChanged, this, &NavigatorResultsList::repaintRows);
    connect(&m_prefs, &AppPreferences::workspacesChanged, this, &NavigatorResultsList::repaintRows);

    m_spinnerTimer.setInterval(navigatorSpinnerFrameMs);
    connect(&m_spinnerTimer, &QTimer::timeout, this, [this] {
        m_spinnerAngle = (m_spinnerAngle + BusySpinner::stepDegrees) % 360;
        m_delegate->setSpinnerAngle(m_spinnerAngle);
        viewport()->update();
    });
    m_model->refresh(true);
    // A scan may already be running when the list is built, and the signal of its start would then
    // have been missed.
    followSpinner();
}

NavigatorResultsList::~NavigatorResultsList() = default;

int NavigatorResultsList::hoveredRow() const
{
    return m_delegate->hoveredRow();
}

QRect NavigatorResultsList::rowRect(int row) const
{
    return visualRect(m_model->index(row));
}

QRect NavigatorResultsList::starRect(int row) const
{
    // Uses the same layout function as painting and hit testing, so the three agree. The row must
    // be within the model's items.
    return m_delegate->parts(m_model->row(row), rowRect(row)).star.toAlignedRect();
}

QRect NavigatorResultsList::menuButtonRect(int row) const
{
    return m_delegate->parts(m_model->row(row), rowRect(row)).menu.toAlignedRect();
}

void NavigatorResultsList::mouseMoveEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    setHoveredRow(index.isValid() ? index.row() : -1);
    QListView::mouseMoveEvent(event);
}

// The modifiers of the release decide what the click does.
void NavigatorResultsList::mouseReleaseEvent(QMouseEvent* event)
{
    // Stored before the base call, because that call emits clicked and click() reads the modifiers
    // from here.
    m_clickModifiers = event->modifiers();
    QListView::mouseReleaseEvent(event);
}

void NavigatorResultsList::contextMenuEvent(QContextMenuEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid())
        return;
    showMenu(index.row(), event->globalPos());
}

bool NavigatorResultsList::viewportEvent(QEvent* event)
{
    // No move event comes once the pointer is outside, so the last hovered row is cleared here.
    if (event->type() == QEvent::Leave)
        setHoveredRow(-1);
    return QListView::viewportEvent(event);
}

void NavigatorResultsList::setHoveredRow(int row)
{
    if (row == m_delegate->hoveredRow())
        return;
    const int previous = m_delegate->hoveredRow();
    m_delegate->setHoveredRow(row);
    // From row 3 to row 5 both are repainted; when the pointer leaves the list from row 3, the new
    // value is -1 and just row 3 is.
    for (const int changed : {previous, row}) {
        if (changed >= 0)
            viewport()->update(rowRect(changed));
    }
}

// A mouse selection is never a key repeat, so the note loads at once.
void NavigatorResultsList::click(const QModelIndex& index)
{
    if (!index.isValid() || index.row() >= m_model->rowCount())
        return;
    // A copy, not a reference into the model: the setters below emit signals, and a refresh would
    // replace the items.
    const QUrl url = m_model->items().at(index.row()).url;
    m_state.setKeyRepeat(false);
    const NavigatorClickRules::Outcome outcome = NavigatorClickRules::click(
        m_clickModifiers, {m_state.selectedURL(), m_state.selectedURLs()}, m_model->items(), url);
    // A new tab leaves both selections as they are, even when no handler is set.
    if (outcome.openInNewTab) {
        if (m_actions.openInNewTab)
            m_actions.openInNewTab(url);
        return;
    }
    // The set goes first, so slots run by selectedURLChanged already see the new set beside the
    // new focus.
    m_state.setSelectedURLs(outcome.selection.selectedURLs);
    m_state.setSelectedURL(outcome.selection.selectedURL);
}

void NavigatorResultsList::scrollToSelection()
{
    // Comes before the early return, so that a cleared selection, or one filtered out of the list,
    // still takes the highlight off its old row.
    repaintRows();
    const std::optional<QUrl> url = m_state.selectedURL();
    if (!url)
        return;
    if (const std::optional<int> row = m_model->indexOf(*url))
        scrollTo(m_model->index(*row), QAbstractItemView::PositionAtCenter);
}

void NavigatorResultsList::repaintRows()
{
    m_model->rowsChanged();
    viewport()->update();
}

void NavigatorResultsList::followSpinner()
{
    if (m_store.isDiffScanActive())
        m_spinnerTimer.start();
    else
        m_spinnerTimer.stop();
    repaintRows();
}

NavigatorRowMenu::Actions NavigatorResultsList::menuActions(int row) const
{
    // The actions capture the note or its URL, not the row number, since a refresh while the menu
    // is open can put another note in this row. The row must be within the items.
    const RecentItem item = m_model->items().at(row);
    const QUrl url = item.url;
    NavigatorRowMenu::Actions actions;
    actions.showInFileManager = [this, url] { m_revealer.showItem(url); };
    actions.showInWorkspace = [this, item] {
        if (m_actions.openAndClose)
            m_actions.openAndClose(item.url, item.groupIndex);
    };
    if (m_actions.openInNewTab)
        actions.openInNewTab = [open = m_actions.openInNewTab, url] { open(url); };
    // Checked twice: here to decide whether the action is set, and again when it is chosen, in
    // case no opener is registered by then.
    if (NotePreviewOpener::registered()) {
        actions.openInPreviewWindow = [this, item] {
            if (NotePreviewOpener* opener = NotePreviewOpener::registered())
                opener->open(item.url, item.groupIndex, m_store, m_store.historyStore(), m_prefs, m_appState);
        };
    }
    actions.copyPath = [url] { QGuiApplication::clipboard()->setText(url.toLocalFile()); };
    actions.copyToWorkspace = [this, item](qint64 index) {
        NavigatorNoteCopy::copyToWorkspace(item, index, m_prefs, m_store, m_appState);
    };
    actions.toggleStar = [this, url] { m_store.stars().toggleStar(url); };
    actions.track = [this, url] { m_store.navigatorTracking().notePreviewedURL(url); };
    actions.untrack = [this, url] { m_store.navigatorTracking().untrackURL(url); };
    if (m_state.selectedURLs().size() >= 2) {
        actions.trackSelected = [this] {
            // Read when the action is chosen, so it covers the selection of that moment. The local
            // copy keeps the loop's set unchanged if tracking leads to a selection change.
            const QSet<QUrl> selected = m_state.selectedURLs();
            for (const QUrl& each : selected)
                m_store.navigatorTracking().notePreviewedURL(each);
        };
        actions.untrackSelected = [this] {
            const QSet<QUrl> selected = m_state.selectedURLs();
            for (const QUrl& each : selected)
                m_store.navigatorTracking().untrackURL(each);
        };
    }
    return actions;
}

QList<NavigatorRowMenu::Entry> NavigatorResultsList::menuEntries(int row) const
{
    const NavigatorRow shown = m_model->row(row);
    NavigatorRowMenu::Inputs inputs;
    inputs.isStarred = shown.isStarred;
    inputs.isTracked = shown.isTracked;
    inputs.selectedCount = shown.selectedCount;
    for (const qint64 index : m_prefs.visibleWorkspaceIndices())
        inputs.workspaces.append({index, m_prefs.workspaceName(index)});
    return NavigatorRowMenu::entries(inputs, menuActions(row));
}

void NavigatorResultsList::showMenu(int row, const QPoint& globalPosition)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    if (m_menu)
        m_menu->close();
    // release() gives up the smart pointer's ownership and WA_DeleteOnClose takes over, so closing
    // deletes the menu. m_menu is a QPointer and turns null then, which keeps openMenu() and the
    // next close() from touching a deleted menu.
    QMenu* menu = NavigatorRowMenu::build(menuEntries(row), m_prefs, this).release();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_menu = menu;
    menu->popup(globalPosition);
}
