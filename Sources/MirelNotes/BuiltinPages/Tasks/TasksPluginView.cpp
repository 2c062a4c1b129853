/*
 * Builds the tasks page and connects its controls to the listing and the notes. Typing in the
 * filter, pressing a header button or a change in the index sends a request with the page's
 * current settings to TaskListing; the result comes back later through showListing, which fills
 * the header and the model and picks the page of the stack to show. Mouse events are caught on the
 * list's viewport, and the delegate tells which part of a row was hit. A click then toggles the
 * task or opens its note.
 */
#include "TasksPluginView.h"

#include "MirelNotes/BuiltinPages/Tasks/TaskRowDelegate.h"
#include "MirelNotes/BuiltinPages/Tasks/TaskRowsModel.h"

#include "MirelNotes/PluginHost/PluginPalette.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/Hairline.h"
#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Ui/SpinnerCard.h"
#include "MirelNotes/Ui/SymbolIcons.h"

#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Database/TaskToggle.h"
#include "MirelNotesCore/Notes/NoteStore.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QProgressBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr double taskToastSeconds = 4;
constexpr int headerButtonIconSize = 11;

QPixmap symbolPixmap(const QString& name, int size, const QColor& color)
{
    return SymbolIcons::icon(name, color).pixmap(size, size);
}

} // namespace

TasksPluginView::TasksPluginView(MarkdownDB& db, std::optional<QString> scopePath, Theme theme, PageServices services,
                                 QWidget* parent)
    : QWidget(parent)
    , m_db(db)
    , m_scopePath(std::move(scopePath))
    , m_theme(theme)
    , m_services(services)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // makeHeader and makeList create the widgets that showButtons, showListing and the other
    // methods write to, so both run before anything is requested.
    column->addWidget(makeHeader());
    column->addWidget(new Hairline(colorOf(SemanticToken::dividerToken)));
    m_content = new QStackedWidget;
    // Has to be the first page added: showEmptyState selects it by index 0.
    m_content->addWidget(makeEmptyState());
    makeList();
    m_content->addWidget(m_list);
    m_indexingState = SpinnerCard::centredPage(QStringLiteral("tasksIndexingState"), isDark(m_theme));
    m_content->addWidget(m_indexingState);
    column->addWidget(m_content, 1);

    // A child of the view, so it goes away with it. Its signal is connected before the first
    // request is made.
    m_listing = new TaskListing(this);
    connect(m_listing, &TaskListing::listed, this, &TasksPluginView::showListing);
    // Also covers the end of indexing: a request turned away meanwhile is made again when the
    // documents are announced.
    connect(&m_db, &MarkdownDB::documentsChanged, this, &TasksPluginView::requestListing);
    // Until the first lists arrive: an empty list, no count of pending tasks.
    m_content->setCurrentWidget(m_list);
    m_pending->hide();
    showButtons();
    requestListing();
}

TasksPluginView::~TasksPluginView() = default;

std::function<std::unique_ptr<QWidget>(MarkdownDB&, const std::optional<QString>&, Theme)>
TasksPluginView::maker(PageServices services)
{
    // The services are captured by value, because the returned function is called after maker has
    // ended. The database is passed by reference and must outlive the page made from it.
    return [services](MarkdownDB& db, const std::optional<QString>& scopePath, Theme theme) {
        return std::make_unique<TasksPluginView>(db, scopePath, theme, services);
    };
}

QColor TasksPluginView::colorOf(SemanticToken token, double opacity) const
{
    return PluginPalette::color(m_theme, token, opacity);
}

// Returned without a parent; the layout it is added to takes it over. The buttons get their icons
// and tooltips later, from showButtons.
QWidget* TasksPluginView::makeHeader()
{
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(12);

    auto* progress = new QHBoxLayout;
    progress->setSpacing(6);
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("tasksProgress"));
    m_progress->setFixedWidth(80);
    m_progress->setTextVisible(false);
    m_progressText = new QLabel;
    m_progressText->setObjectName(QStringLiteral("tasksProgressText"));
    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    digits.setPixelSize(11);
    digits.setWeight(QFont::Medium);
    m_progressText->setFont(digits);
    m_progressText->setStyleSheet(QStringLiteral("color: %1").arg(PluginPalette::css(colorOf(SemanticToken::muted))));
    progress->addWidget(m_progress);
    progress->addWidget(m_progressText);
    row->addLayout(progress);

    m_pending = new QLabel;
    m_pending->setObjectName(QStringLiteral("tasksPending"));
    m_pending->setFont(ShadeStyle::font(10));
    m_pending->setStyleSheet(QStringLiteral("color: %1").arg(PluginPalette::css(colorOf(SemanticToken::warning))));
    row->addWidget(m_pending);
    row->addStretch(1);

    auto* filterBox = new QFrame;
    filterBox->setObjectName(QStringLiteral("tasksFilterBox"));
    // The selector must match the object name set above. It limits the background and rounded
    // corners to the box, where a bare rule would pass on to the label and field inside.
    filterBox->setStyleSheet(QStringLiteral("#tasksFilterBox { background: %1; border-radius: 4px; }")
                                 .arg(PluginPalette::css(colorOf(SemanticToken::surface))));
    auto* filterRow = new QHBoxLayout(filterBox);
    filterRow->setContentsMargins(6, 3, 6, 3);
    filterRow->setSpacing(4);
    auto* magnifier = new QLabel;
    magnifier->setPixmap(symbolPixmap(QStringLiteral("magnifyingglass"), 10, colorOf(SemanticToken::muted)));
    m_filter = new QLineEdit;
    m_filter->setObjectName(QStringLiteral("tasksFilter"));
    m_filter->setPlaceholderText(QStringLiteral("Filter tasks..."));
    m_filter->setFrame(false);
    m_filter->setFont(ShadeStyle::font(11));
    m_filter->setFixedWidth(120);
    // Lets the box's own background show through the field.
    m_filter->setStyleSheet(QStringLiteral("background: transparent"));
    filterRow->addWidget(magnifier);
    filterRow->addWidget(m_filter);
    row->addWidget(filterBox);
    // Fires at each edit, with no delay here; TaskListing drops the requests that newer ones
    // replace.
    connect(m_filter, &QLineEdit::textChanged, this, &TasksPluginView::requestListing);

    const auto iconButton = [](const QString& name) {
        auto* button = new QToolButton;
        button->setObjectName(name);
        button->setAutoRaise(true);
        button->setIconSize(QSize(headerButtonIconSize, headerButtonIconSize));
        return button;
    };
    m_hideButton = iconButton(QStringLiteral("tasksHideCompleted"));
    connect(m_hideButton, &QToolButton::clicked, this, [this] {
        // The setting and the button change at once, while the rows follow when the new result
        // arrives.
        m_hideCompleted = !m_hideCompleted;
        showButtons();
        requestListing();
    });
    m_groupButton = iconButton(QStringLiteral("tasksGrouping"));
    connect(m_groupButton, &QToolButton::clicked, this, [this] {
        m_groupByFile = !m_groupByFile;
        showButtons();
        requestListing();
    });
    row->addWidget(m_hideButton);
    row->addWidget(m_groupButton);
    return header;
}

// The message is left blank here, as its wording depends on why the list is empty; showEmptyState
// fills it in before this page is shown.
QWidget* TasksPluginView::makeEmptyState()
{
    auto* empty = new QWidget;
    auto* column = new QVBoxLayout(empty);
    column->setSpacing(8);
    column->addStretch(1);
    const QString muted = QStringLiteral("color: %1").arg(PluginPalette::css(colorOf(SemanticToken::muted)));
    auto* icon = new QLabel;
    icon->setPixmap(symbolPixmap(QStringLiteral("checkmark.circle"), 22, colorOf(SemanticToken::muted)));
    m_emptyMessage = new QLabel;
    m_emptyMessage->setObjectName(QStringLiteral("tasksEmptyMessage"));
    m_emptyMessage->setFont(ShadeStyle::font(13));
    m_emptyHint = new QLabel(QStringLiteral("Toggle the eye icon to show completed tasks"));
    m_emptyHint->setObjectName(QStringLiteral("tasksEmptyHint"));
    m_emptyHint->setFont(ShadeStyle::font(10));
    for (QLabel* label : {icon, m_emptyMessage, m_emptyHint}) {
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(muted);
        column->addWidget(label);
    }
    column->addStretch(1);
    return empty;
}

void TasksPluginView::makeList()
{
    // The view takes ownership of neither its model nor its delegate, so both are made children of
    // this page.
    m_model = new TaskRowsModel(this);
    m_delegate = new TaskRowDelegate(m_theme, this);
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("tasksList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    m_list->setFrameShape(QFrame::NoFrame);
    // Rows are neither selected nor focused: clicks are read in eventFilter, so the list's own
    // selection would have no use.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows are laid out to the viewport's width, so there is nothing to scroll to sideways.
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows are measured and drawn as they come into view, in batches.
    m_list->setLayoutMode(QListView::Batched);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_list->viewport()->setAutoFillBackground(false);
    // Without tracking, move events arrive only while a button is held down, and the cursor would
    // not change on hovering.
    m_list->viewport()->setMouseTracking(true);
    // Mouse events go to the viewport and not to the list view itself, so that is where the filter
    // has to sit.
    m_list->viewport()->installEventFilter(this);
}

// Gathers the whole state of the page into one request, so any change can call this without saying
// what changed. While the database is indexing no request is made, and the spinner page shows
// instead.
void TasksPluginView::requestListing()
{
    if (m_db.isIndexing()) { // the end of the first index publishes the documents, and asks again
        m_content->setCurrentWidget(m_indexingState);
        return;
    }
    // The inner braces fill the filter: whether completed tasks are hidden, then the text to
    // match.
    m_listing->request({m_db.documents(), m_scopePath, {m_hideCompleted, m_filter->text()}, m_groupByFile});
}

// Runs once or twice for a request: a long list sends its leading rows first and then the whole of
// them.
void TasksPluginView::showListing(const TaskListing::Result& listing)
{
    showHeader(listing);
    // Inserting below the rows already shown leaves them and the scroll position in place, where a
    // reset would start the list over.
    if (listing.continuesShown)
        m_model->extendRows(listing.rows);
    else
        m_model->showRows(listing.rows);
    // The model has its new rows by now, even when there are none, so no old rows wait behind the
    // empty page.
    if (listing.empty != TaskList::EmptyState::none) {
        showEmptyState(listing.empty);
        return;
    }
    m_content->setCurrentWidget(m_list);
}

// With 12 tasks of which 5 are done, the bar stands at 5 of 12, the text reads "5/12" and the
// label "7 pending". The label is hidden when nothing is pending.
void TasksPluginView::showHeader(const TaskListing::Result& listing)
{
    // A range of 0 to 0 would turn the bar into a moving busy indicator, so a scope without tasks
    // gets 0 to 1 and shows an empty bar.
    m_progress->setRange(0, int(std::max<qsizetype>(listing.total, 1)));
    m_progress->setValue(int(listing.done));
    m_progressText->setText(QStringLiteral("%1/%2").arg(listing.done).arg(listing.total));
    const qsizetype pending = listing.total - listing.done;
    m_pending->setText(QStringLiteral("%1 pending").arg(pending));
    m_pending->setVisible(pending >= 1);
}

// The icon shows the present setting, the tooltip what a click will do: with completed tasks
// hidden, the eye is struck through and the tooltip reads "Show completed".
void TasksPluginView::showButtons()
{
    m_hideButton->setIcon(m_hideCompleted ? SymbolIcons::icon(QStringLiteral("eye.slash"), colorOf(SemanticToken::accent))
                                          : SymbolIcons::icon(QStringLiteral("eye"), colorOf(SemanticToken::muted)));
    m_hideButton->setToolTip(m_hideCompleted ? QStringLiteral("Show completed") : QStringLiteral("Hide completed"));
    m_groupButton->setIcon(SymbolIcons::icon(m_groupByFile ? QStringLiteral("folder") : QStringLiteral("list.bullet"),
                                             colorOf(SemanticToken::muted)));
    m_groupButton->setToolTip(m_groupByFile ? QStringLiteral("Flat list") : QStringLiteral("Group by file"));
}

void TasksPluginView::showEmptyState(TaskList::EmptyState state)
{
    const bool noTasks = state == TaskList::EmptyState::noTasks;
    m_emptyMessage->setText(noTasks ? QStringLiteral("No tasks found") : QStringLiteral("All tasks completed"));
    // The hint about showing completed tasks helps only where there are some, so it stays hidden
    // when no tasks were found.
    m_emptyHint->setVisible(!noTasks);
    m_content->setCurrentIndex(0);
}

// Watches the viewport's events without consuming them: each one goes on to the base class at the
// end, so the list still scrolls and lays itself out as usual.
bool TasksPluginView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_list->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Resize:
        // The width has to reach the delegate before the new layout, which asks it for sizes. Text
        // wraps differently at another width, so the old row heights no longer hold.
        m_delegate->setRowWidth(m_list->viewport()->width());
        m_list->doItemsLayout();
        break;
    case QEvent::MouseMove:
        // The position is in the viewport's coordinates, the same ones that indexAt and visualRect
        // use.
        updateCursor(static_cast<QMouseEvent*>(event)->position().toPoint());
        break;
    case QEvent::Leave:
        // No further move events come once the pointer has left, so the hand cursor is taken away
        // here.
        m_list->viewport()->unsetCursor();
        break;
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            handleClick(mouse->position().toPoint());
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Asks the delegate the same question as handleClick, so the hand appears just where a click opens
// a note. Over a task's circle, which toggles, and over empty space the cursor stays plain.
void TasksPluginView::updateCursor(const QPoint& point)
{
    const QModelIndex index = m_list->indexAt(point);
    const TaskRowDelegate::Part part = index.isValid()
        ? m_delegate->partAt(m_model->rowAt(index.row()), m_list->visualRect(index), point)
        : TaskRowDelegate::Part::none;
    const bool opensNote = part == TaskRowDelegate::Part::text || part == TaskRowDelegate::Part::fileName;
    if (opensNote)
        m_list->viewport()->setCursor(Qt::PointingHandCursor);
    else
        m_list->viewport()->unsetCursor();
}

// Carries out what the part under the point stands for. A point below the last row has no valid
// index and does nothing.
void TasksPluginView::handleClick(const QPoint& point)
{
    const QModelIndex index = m_list->indexAt(point);
    if (!index.isValid())
        return;
    // A copy: the toggle rebuilds the rows.
    const TaskRow row = m_model->rowAt(index.row());
    switch (m_delegate->partAt(row, m_list->visualRect(index), point)) {
    case TaskRowDelegate::Part::checkbox:
        toggle(row.task);
        break;
    case TaskRowDelegate::Part::text:
    // A task's text, a flat row's note name and a group header's name all lead to the same note.
    case TaskRowDelegate::Part::fileName:
        openNote(row.url);
        break;
    case TaskRowDelegate::Part::none:
        break;
    }
}

// Leaves the rows alone: the list changes when the database announces new documents and a fresh
// listing arrives.
void TasksPluginView::toggle(const TaskItem& task)
{
    const std::optional<MarkdownWriteResult> result = TaskToggle::toggle(m_db, task);
    // A toast appears only for a result that came back and is not done; it names the note and
    // gives the reason. No result at all passes silently.
    if (!result || result->isDone())
        return;
    m_services.appState.toast(QStringLiteral("The task in \"%1\" was not changed: %2")
                                  .arg(TaskList::fileName(task.sourceURL), result->reason),
                              taskToastSeconds, ToastKind::warning);
}

void TasksPluginView::openNote(const QUrl& url) const
{
    // Just the note's URL is handed over, so the tab is not told which task was clicked.
    m_services.noteStore.tabs().openTab(url);
}
