/*
 * Builds the recent-notes page from its parts and keeps the list area in step with the page model.
 * Changes of items, filters, search or preview all end in refreshList, which asks the model for
 * the filtered items and shows the spinner, the empty state or the splitter. A change of selection
 * alone takes a shorter path that marks the row and scrolls to it. Keys reach the model through
 * one event filter, set on both the page and the search field.
 */
#include "RecentView.h"

#include "MirelNotes/BuiltinPages/Recent/RecentFilterBar.h"
#include "MirelNotes/BuiltinPages/Recent/RecentListModel.h"
#include "MirelNotes/BuiltinPages/Recent/RecentListPane.h"
#include "MirelNotes/BuiltinPages/Recent/RecentPageModel.h"
#include "MirelNotes/BuiltinPages/Recent/RecentPreviewPane.h"
#include "MirelNotes/BuiltinPages/Recent/RecentRowText.h"
#include "MirelNotes/BuiltinPages/Recent/RecentSearchBar.h"
#include "MirelNotes/BuiltinPages/Recent/RecentToolbar.h"

#include "MirelNotes/PluginHost/BuiltinPageFactory.h"
#include "MirelNotes/Ui/Divider.h"
#include "MirelNotes/Ui/GroupColor.h"
#include "MirelNotes/Ui/SpinnerCard.h"
#include "MirelNotes/Ui/SymbolIcons.h"

#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStackedLayout>
#include <QVBoxLayout>

RecentView::RecentView(PageServices services, AppPreferences& prefs, QWidget* parent)
    : QWidget(parent)
    , m_model(new RecentPageModel(services.noteStore, prefs, noteFileReader(), this))
    , m_rows(new RecentListModel(this))
    , m_toolbar(new RecentToolbar(*m_model, this))
    , m_filterBar(new RecentFilterBar(*m_model, this))
    , m_searchBar(new RecentSearchBar(*m_model, this))
{
    setObjectName(QStringLiteral("recentView"));
    setProperty(BuiltinPageFactory::ownTitleRowProperty, true);
    setFocusPolicy(Qt::ClickFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_toolbar);
    column->addWidget(m_filterBar);
    column->addWidget(m_searchBar);
    column->addWidget(makeDivider(Qt::Horizontal, this));
    m_listPane = new RecentListPane(*m_rows, this);
    m_previewPane = new RecentPreviewPane(*m_model, services.appState, services.textViews, this);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    // Together with the minimum widths below, this keeps a drag of the handle from shrinking
    // either pane to nothing.
    m_splitter->setChildrenCollapsible(false);
    m_listPane->setMinimumWidth(200);
    m_previewPane->setMinimumWidth(200);
    m_splitter->addWidget(m_listPane);
    m_splitter->addWidget(m_previewPane);
    auto* content = new QWidget(this);
    m_content = new QStackedLayout(content);
    // Also creates the icon and text labels that refreshList fills, so it has to come before the
    // first refresh at the end of this constructor.
    m_content->addWidget(buildEmptyState());
    m_content->addWidget(m_splitter);
    m_loadingState = SpinnerCard::centredPage(QStringLiteral("recentLoadingState"), isDark(prefs.theme()));
    m_content->addWidget(m_loadingState);
    column->addWidget(content, 1);

    // Keys count while the focus is on the page or its field, never elsewhere.
    installEventFilter(this);
    m_searchBar->field().installEventFilter(this);

    // Each of these can change the rows or what stands beside them. The braced list deduces a
    // single pointer type, so only signals of the same signature can join it.
    for (auto signal : {&RecentPageModel::itemsChanged, &RecentPageModel::workspaceFiltersChanged,
                        &RecentPageModel::searchQueryChanged, &RecentPageModel::searchInContentChanged,
                        &RecentPageModel::contentMatchesChanged, &RecentPageModel::showPreviewChanged})
        connect(m_model, signal, this, &RecentView::refreshList);
    connect(m_model, &RecentPageModel::selectedItemChanged, this, &RecentView::selectionChanged);
    connect(m_listPane, &RecentListPane::tapped, m_model, &RecentPageModel::handleTap);
    connect(&services.noteStore, &NoteStore::activeGroupChanged, this, &RecentView::activeGroupChanged);
    // Gives the title, the filter bar and the list their first state; every pane above must exist
    // by now.
    activeGroupChanged();
}

RecentView::~RecentView() = default;

std::function<std::unique_ptr<QWidget>()> RecentView::maker(PageServices services, AppPreferences& prefs)
{
    // The copy of `services` still refers to the caller's note store and state, and `prefs` is
    // held by reference, so they must outlive this function object as well as the pages it makes.
    return [services, &prefs]() -> std::unique_ptr<QWidget> { return std::make_unique<RecentView>(services, prefs); };
}

bool RecentView::showsEmptyState() const
{
    // False while the spinner shows, which is a page of its own in the stack.
    return m_content->currentWidget() == m_emptyState;
}

QString RecentView::emptyText() const
{
    // Keeps the text of the last time the list was empty, even once rows are back.
    return m_emptyText->text();
}

QWidget* RecentView::buildEmptyState()
{
    m_emptyState = new QWidget(this);
    auto* column = new QVBoxLayout(m_emptyState);
    column->setSpacing(8);
    // This stretch and the one at the end share the spare height, which centres the icon and text.
    column->addStretch();
    m_emptyIcon = new QLabel(m_emptyState);
    column->addWidget(m_emptyIcon, 0, Qt::AlignHCenter);
    m_emptyText = new QLabel(m_emptyState);
    QFont small = m_emptyText->font();
    small.setPixelSize(12);
    m_emptyText->setFont(small);
    m_emptyText->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(m_emptyText, 0, Qt::AlignHCenter);
    column->addStretch();
    return m_emptyState;
}

// Shown, the page takes the keys at once: Up, Down and Return work before
// any click.
void RecentView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, such as a restored window: the page was not
    // opened anew, so notes and focus stay as they are.
    if (event->spontaneous())
        return;
    m_model->reload();
    if (!m_searchBar->field().hasFocus())
        setFocus(Qt::OtherFocusReason);
}

// The rows are rebuilt as well as the bars, since their build depends on the active group.
void RecentView::activeGroupChanged()
{
    m_toolbar->updateTitle();
    m_filterBar->setVisible(m_model->listsAllWorkspaces());
    refreshList();
}

void RecentView::refreshList()
{
    const QList<RecentItem> items = m_model->filteredItems();
    const bool searching = !m_model->searchQuery().isEmpty();
    // Loading is tested first, so an unfinished read does not pass for "No recent notes". Items
    // already there are listed even while loading goes on.
    if (items.isEmpty() && m_model->isLoading()) {
        m_content->setCurrentWidget(m_loadingState);
        return;
    }
    if (items.isEmpty()) {
        QColor faint = palette().color(QPalette::PlaceholderText);
        faint.setAlphaF(0.4);
        m_emptyIcon->setPixmap(SymbolIcons::icon(searching ? QStringLiteral("magnifyingglass") : QStringLiteral("clock"), faint)
                                   .pixmap(28, 28));
        m_emptyText->setText(searching ? QStringLiteral("No matches") : QStringLiteral("No recent notes"));
        m_content->setCurrentWidget(m_emptyState);
        return;
    }
    const NoteStore& store = m_model->store();
    const AppPreferences& prefs = m_model->prefs();
    const QList<FileTreeConfig> trees = prefs.fileTrees();
    // The fourth value is false only with exactly one workspace chosen: no filter or two give
    // true. The last lambda refers to the local `trees`, so it is valid only until this function
    // returns.
    m_rows->setRows(RecentListModel::build(
        {items, m_model->listsAllWorkspaces(), store.activeGroup(), m_model->workspaceFilters().size() != 1,
         QDateTime::currentDateTime(), QLocale(), [&prefs](int group) { return prefs.workspaceName(group); },
         [&prefs](int group) { return groupColor(workspaceColorIndex(prefs, group)); },
         [&trees](const RecentItem& item) { return RecentRowText::treePath(item, trees); }}));
    const std::optional<RecentItem>& selected = m_model->selectedItem();
    // The selection is given by URL, not by row number, so it still fits after rows have moved.
    m_rows->setSelectedURL(selected ? std::optional(selected->url) : std::nullopt);
    m_previewPane->setVisible(m_model->showPreview());
    m_content->setCurrentWidget(m_splitter);
}

// Unlike refreshList, this asks the list to scroll, so a selection moved by the arrow keys comes
// into sight.
void RecentView::selectionChanged()
{
    const std::optional<RecentItem>& selected = m_model->selectedItem();
    m_rows->setSelectedURL(selected ? std::optional(selected->url) : std::nullopt);
    if (selected)
        m_listPane->scrollToNote(selected->url);
}

bool RecentView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        const bool override = event->type() == QEvent::ShortcutOverride;
        // The filter runs before the watched widget sees the key, so a handled arrow or Return
        // never reaches the search field's own editing.
        const bool handled = (watched == this || watched == &m_searchBar->field()) && handleKey(watched, key);
        if (handled && override) {
            // Claims the key before any window shortcut, then handles it on the key press.
            event->accept();
            return true;
        }
        if (handled)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Returns whether the page wants the key, and acts only on the key press. Down, for example, can
// come first as a ShortcutOverride, which is claimed without moving, then as a KeyPress, which
// calls selectNext once; without `act` one press would move twice.
bool RecentView::handleKey(QObject* watched, const QKeyEvent& key)
{
    const bool act = key.type() == QEvent::KeyPress;
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (act)
            m_model->openSelection();
        return true;
    case Qt::Key_Down:
        if (act)
            m_model->selectNext();
        return true;
    case Qt::Key_Up:
        if (act)
            m_model->selectPrevious();
        return true;
    case Qt::Key_Escape:
        // Escape is claimed only in the field and only with a query to clear: the first press
        // empties it, the next is left to others. The override leaves the query alone, so this
        // test still holds at the key press.
        if (watched != &m_searchBar->field() || m_model->searchQuery().isEmpty())
            return false;
        if (act)
            m_model->setSearchQuery(QString());
        return true;
    default:
        return false;
    }
}
