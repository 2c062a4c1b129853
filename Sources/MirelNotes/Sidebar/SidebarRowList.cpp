/*
 * Shows sidebar rows in a list view and turns pointer input on them into signals, store calls and
 * drags. The mouse handlers share two records: `m_pressed` for a press on a part such as a button,
 * and `m_rowPress` for a press on the row's body; the release decides whether either becomes a
 * click, and a long enough move turns the second into a drag. What rows look like beyond their own
 * data sits in `m_state`, which `m_inputs` reads by reference, so each setter changes it and then
 * asks for a repaint, or for a new layout where heights may change.
 */
#include "SidebarRowList.h"

#include "ImagePreviewList.h"
#include "InlineRenameField.h"
#include "RowDropHandler.h"
#include "SidebarRowDelegate.h"
#include "SidebarRowModel.h"
#include "StarButton.h"

#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/NotificationUserInfo.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotes/Ui/ImagePreviewPresenter.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>

namespace {

constexpr int minuteMs = 60'000;
// 16 ms between frames gives about 62 repaints a second (1000 / 16 = 62.5).
constexpr int frameMs = 16;

} // namespace

// The delegate is built from `*m_model` and `m_inputs`, so both must be declared before it in the
// class: members are initialised in the order of their declaration, not in the order written here.
SidebarRowList::SidebarRowList(NoteStore& store, AppState& appState, AppPreferences& prefs, QWidget* parent)
    : QListView(parent)
    , m_store(store)
    , m_appState(appState)
    , m_prefs(prefs)
    , m_inputs(store, appState, prefs, m_state, m_bounces)
    , m_model(new SidebarRowModel(this))
    , m_delegate(new SidebarRowDelegate(*m_model, m_inputs, this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    // Rows differ in height; with uniform sizes the view would measure one row and use its size
    // for the rest.
    setUniformItemSizes(false);
    setResizeMode(QListView::Adjust);
    // Highlighting comes from `m_state.highlightedURLs`, so the view's own selection is switched
    // off to keep a second one from appearing.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // Without tracking, move events arrive only while a button is held, and the hover state would
    // not follow the pointer.
    setMouseTracking(true);
    m_minuteTimer.setInterval(minuteMs);
    connect(&m_minuteTimer, &QTimer::timeout, viewport(), qOverload<>(&QWidget::update));
    m_frameTimer.setInterval(frameMs);
    connect(&m_frameTimer, &QTimer::timeout, this, [this] {
        // The repaint below also runs on the tick that stops the timer, so the star is drawn once
        // more at its final scale.
        if (!m_bounces.isGrowing())
            m_frameTimer.stop();
        viewport()->update();
    });
    connect(&m_bounces, &StarBounces::changed, this, [this](const QUrl& url) {
        updateRow(url);
        // The frame timer runs only during a bounce, and one that is already running is left alone
        // so that its rhythm is not reset.
        if (m_bounces.isGrowing() && !m_frameTimer.isActive())
            m_frameTimer.start();
    });
    connectStores();
    followDatesSetting();
}

SidebarRowList::~SidebarRowList()
{
    // The field is a child of the viewport and would otherwise go with the base class, after this
    // class's members. Deleting it here means that any signal it sends on its way out still meets
    // a whole object. A null pointer is fine for `delete`.
    delete m_renameField;
}

void SidebarRowList::connectStores()
{
    // These changes are handled as ones that alter how rows are drawn but not their heights, so a
    // repaint is enough. The preview and date settings go through `relayoutRows` instead.
    auto repaint = [this] { viewport()->update(); };
    connect(&m_store, &NoteStore::starredURLsChanged, this, repaint);
    connect(&m_store, &NoteStore::expandedFoldersChanged, this, repaint);
    connect(&m_store, &NoteStore::selectedURLChanged, this, repaint);
    connect(&m_store, &NoteStore::showPreviewsChanged, this, &SidebarRowList::relayoutRows);
    connect(&m_store, &NoteStore::showDatesChanged, this, [this] {
        followDatesSetting();
        relayoutRows();
    });
    connect(&m_appState, &AppState::readOnlyChanged, this, repaint);
    connect(&m_prefs, &AppPreferences::changed, this, repaint);
}

void SidebarRowList::followDatesSetting()
{
    // The minute tick exists to keep the relative dates current, so it stops while no dates are
    // shown.
    if (m_store.showDates())
        m_minuteTimer.start();
    else
        m_minuteTimer.stop();
}

void SidebarRowList::setClock(SidebarRowInputs::Clock clock)
{
    m_inputs.setClock(std::move(clock));
    viewport()->update();
}

// Inserted, removed and moved rows lay the list out again by themselves; a
// kept row that reads differently may change its height.
void SidebarRowList::setRows(QList<SidebarRow> rows)
{
    if (m_model->setRows(std::move(rows)))
        scheduleDelayedItemsLayout();
    fitContent();
    placeRenameField();
}

void SidebarRowList::replaceRows(QList<SidebarRow> rows)
{
    // A press recorded on the old rows must not turn into a click or a drag once other rows have
    // taken their place.
    m_pressed.reset();
    m_rowPress.reset();
    m_model->replaceRows(std::move(rows));
    fitContent();
    placeRenameField();
}

void SidebarRowList::setFitsContent(bool fits)
{
    m_fitsContent = fits;
    setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    fitContent();
}

int SidebarRowList::contentHeight() const
{
    // Heights come from the delegate and not from the view's layout, which may still be waiting
    // after `scheduleDelayedItemsLayout`. Rows of 24, 24 and 40 pixels add up to 88.
    const int width = viewport()->width();
    int height = 0;
    for (int row = 0; row < m_model->rowCount(); ++row)
        height += m_delegate->rowHeight(row, width);
    return height;
}

void SidebarRowList::fitContent()
{
    // The fixed height includes the frame and the content height does not, so the frame is added
    // once for the top and once for the bottom.
    if (m_fitsContent)
        setFixedHeight(contentHeight() + 2 * frameWidth());
}

const QList<SidebarRow>& SidebarRowList::rows() const
{
    return m_model->rows();
}

const SidebarRow* SidebarRowList::rowFor(const QUrl& url) const
{
    const int row = m_model->rowOf(url);
    // The pointer leads into the model's own rows, so it must not be kept across `setRows` or
    // `replaceRows`.
    return row < 0 ? nullptr : &m_model->row(row);
}

void SidebarRowList::setHighlightedURLs(QSet<QUrl> urls)
{
    m_state.highlightedURLs = std::move(urls);
    viewport()->update();
}

void SidebarRowList::setDropTarget(std::optional<FileDropTarget> target)
{
    m_state.dropTarget = std::move(target);
    viewport()->update();
}

void SidebarRowList::relayoutRows()
{
    // The width comes first because the delegate measures rows with it, both for the fitted height
    // and for the layout that follows later.
    m_delegate->setRowWidth(viewport()->width());
    fitContent();
    scheduleDelayedItemsLayout();
    viewport()->update();
}

void SidebarRowList::resizeEvent(QResizeEvent* event)
{
    // Set before the base class handles the event, so that a layout it starts already measures at
    // the new width.
    m_delegate->setRowWidth(viewport()->width());
    QListView::resizeEvent(event);
    // Row heights depend on the width alone of the two dimensions. Skipping pure height changes
    // also keeps the `setFixedHeight` call in `fitContent` from setting off another round.
    if (event->size().width() != event->oldSize().width())
        fitContent();
}

QRect SidebarRowList::rowRect(const QUrl& url) const
{
    const int row = m_model->rowOf(url);
    if (row < 0)
        return {};
    // The rectangle is stretched from the left edge across the whole viewport, so part positions
    // do not depend on the width the view gave the item. An unknown URL gives an empty rectangle.
    QRect rect = visualRect(m_model->index(row));
    rect.setLeft(0);
    rect.setWidth(viewport()->width());
    return rect;
}

QRect SidebarRowList::partRect(const QUrl& url, RowPart part) const
{
    const int row = m_model->rowOf(url);
    return row < 0 ? QRect() : m_delegate->partRect(row, rowRect(url), part);
}

SidebarRowList::Hit SidebarRowList::hitAt(const QPoint& point) const
{
    const QModelIndex index = indexAt(point);
    // An empty URL in the result means that the point is over no row, and callers test for that.
    if (!index.isValid())
        return {};
    const QUrl& url = m_model->row(index.row()).url();
    return {url, m_delegate->partAt(index.row(), rowRect(url), point)};
}

void SidebarRowList::updateRow(const QUrl& url)
{
    const QRect rect = rowRect(url);
    if (!rect.isEmpty())
        viewport()->update(rect);
}

void SidebarRowList::setHover(std::optional<QUrl> url, RowPart part)
{
    // Mouse moves within the same part end here, without a repaint.
    if (m_state.hoveredURL == url && m_state.hoveredPart == part)
        return;
    const std::optional<QUrl> previous = m_state.hoveredURL;
    m_state.hoveredURL = std::move(url);
    // A part without a row makes no sense, so it is stored as none. The rows left and entered are
    // both repainted below; a move between two parts of one row repaints that row.
    m_state.hoveredPart = m_state.hoveredURL ? part : RowPart::none;
    if (previous)
        updateRow(*previous);
    if (m_state.hoveredURL)
        updateRow(*m_state.hoveredURL);
}

void SidebarRowList::mouseMoveEvent(QMouseEvent* event)
{
    // The distance is horizontal plus vertical travel: with a start distance of 10, moving 6 right
    // and 4 down begins the drag.
    if (m_rowPress && event->buttons().testFlag(Qt::LeftButton)
        && (event->position().toPoint() - m_rowPress->position).manhattanLength() >= QApplication::startDragDistance()) {
        const QUrl url = m_rowPress->url;
        // The URL is copied out first, as the reset destroys the record. Clearing it before the
        // drag matters because `startRowDrag` blocks until the drop, and no later release may
        // count as a click on this row.
        m_rowPress.reset();
        startRowDrag(url);
        return;
    }
    const Hit hit = hitAt(event->position().toPoint());
    setHover(hit.url.isEmpty() ? std::nullopt : std::optional<QUrl>(hit.url), hit.part);
    QListView::mouseMoveEvent(event);
}

bool SidebarRowList::viewportEvent(QEvent* event)
{
    // No move event reports that the pointer has left the viewport, so without this the last row
    // would stay hovered.
    if (event->type() == QEvent::Leave)
        setHover(std::nullopt, RowPart::none);
    return QListView::viewportEvent(event);
}

void SidebarRowList::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    // The content moved under a resting pointer.
    if (viewport()->underMouse()) {
        const Hit hit = hitAt(viewport()->mapFromGlobal(QCursor::pos()));
        setHover(hit.url.isEmpty() ? std::nullopt : std::optional<QUrl>(hit.url), hit.part);
    }
    // The field is positioned in viewport coordinates, so it has to be placed again at the row's
    // new position.
    placeRenameField();
}

// Returns whether the press was taken by a part of a row. A press elsewhere also drops an older
// record, so a later release cannot set off a button pressed before.
bool SidebarRowList::pressPart(const QPoint& point)
{
    const Hit hit = hitAt(point);
    if (hit.part == RowPart::none) {
        m_pressed.reset();
        return false;
    }
    m_pressed = hit;
    return true;
}

void SidebarRowList::mousePressEvent(QMouseEvent* event)
{
    // Any new press cancels the previous row press. A press on a part returns before a new one is
    // recorded, so no drag or row click can start from a button.
    m_rowPress.reset();
    if (event->button() == Qt::LeftButton && pressPart(event->position().toPoint())) {
        event->accept();
        return;
    }
    const Hit hit = hitAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && !hit.url.isEmpty())
        m_rowPress = RowPress{hit.url, event->position().toPoint()};
    QListView::mousePressEvent(event);
}

void SidebarRowList::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends this event in place of the second press. With the record cleared, the release that
    // follows emits nothing, so a double click on a row gives one `rowClicked` and then one
    // `rowDoubleClicked`.
    m_rowPress.reset();
    // A quick second click on a button is a second click, not a double click.
    if (event->button() == Qt::LeftButton && pressPart(event->position().toPoint())) {
        event->accept();
        return;
    }
    const Hit hit = hitAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && !hit.url.isEmpty()) {
        event->accept();
        emit rowDoubleClicked(hit.url, event->modifiers());
        return;
    }
    QListView::mouseDoubleClickEvent(event);
}

void SidebarRowList::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed) {
        // The record is taken out before the base class and the slots run, so they find no press
        // pending. The click belongs to the row where the press began, even if the pointer slipped
        // slightly; a longer move would already have cleared the record in `mouseMoveEvent`.
        const std::optional<RowPress> press = std::exchange(m_rowPress, std::nullopt);
        QListView::mouseReleaseEvent(event);
        if (press && event->button() == Qt::LeftButton && viewport()->rect().contains(event->position().toPoint()))
            emit rowClicked(press->url, event->modifiers());
        return;
    }
    // Copied and cleared before `activate`, whose slots may change the rows. The button acts only
    // when the release is on the same part of the same row, so sliding off it cancels the click.
    const Hit pressed = *m_pressed;
    m_pressed.reset();
    event->accept();
    const Hit released = hitAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && released.url == pressed.url && released.part == pressed.part)
        activate(pressed.url, pressed.part);
}

void SidebarRowList::activate(const QUrl& url, RowPart part)
{
    switch (part) {
    case RowPart::chevron: emit chevronClicked(url); break;
    case RowPart::dots:
    case RowPart::plus: {
        // The request carries the anchor in global coordinates, so the receiver can place its
        // popup without knowing this viewport.
        const QRect anchor = partRect(url, part);
        emit groupPickerRequested(url.path(), QRect(viewport()->mapToGlobal(anchor.topLeft()), anchor.size()));
        break;
    }
    case RowPart::star: StarButton::click(m_store, m_bounces, url); break;
    case RowPart::previewButton: showImagePreview(url); break;
    case RowPart::insertButton: postInsertImage(url); break;
    case RowPart::none: break;
    }
}

// Mouse context menus arrive through the viewport, in its coordinates.
void SidebarRowList::contextMenuEvent(QContextMenuEvent* event)
{
    const Hit hit = hitAt(event->pos());
    // Empty space and the placeholder of a folder still being named get no row menu.
    if (hit.url.isEmpty() || isPendingFolder(hit.url)) {
        QListView::contextMenuEvent(event);
        return;
    }
    event->accept();
    emit rowMenuRequested(hit.url, event->globalPos());
}

// A row leaves as its file URL; the placeholder of a folder being named has none.
void SidebarRowList::startRowDrag(const QUrl& url)
{
    if (isPendingFolder(url))
        return;
    auto* drag = new QDrag(this);
    // The drag takes ownership of the mime data, and Qt deletes the drag itself once it is over.
    // `exec` returns only after the drop, with a move proposed by default.
    auto* mime = new QMimeData;
    mime->setUrls({url});
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
}

void SidebarRowList::setDropHandler(RowDropHandler* handler)
{
    m_dropHandler = handler;
    // The list and its viewport are switched together, and a null handler turns drops off for
    // both.
    setAcceptDrops(handler != nullptr);
    viewport()->setAcceptDrops(handler != nullptr);
}

const SidebarRow* SidebarRowList::dropRowAt(const QPoint& point, QRect* rect) const
{
    const QModelIndex index = indexAt(point);
    // On a gap or a placeholder `rect` is left untouched, so callers may use it only when the
    // result is not null.
    if (!index.isValid() || isPendingFolder(m_model->row(index.row()).url()))
        return nullptr;
    const SidebarRow& row = m_model->row(index.row());
    *rect = rowRect(row.url());
    return &row;
}

void SidebarRowList::leaveDropRow()
{
    // The record is emptied before the handler is called, so each row the drag entered is left at
    // most once.
    if (const std::optional<QUrl> left = std::exchange(m_dropRow, std::nullopt); left && m_dropHandler)
        m_dropHandler->dragLeft(*left);
}

void SidebarRowList::dragEnterEvent(QDragEnterEvent* event)
{
    if (!m_dropHandler || !event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    // Entering is judged like a move, so the row under the pointer gets its `dragOver` at once.
    dragMoveEvent(event);
    // The list as a whole takes URL drags: a refused enter would end the drag
    // for this list, so a drag that comes in over a refusing row or a gap
    // could not go on to a row that takes it. The row's refusal stays in the
    // action, which the pointer shows.
    if (!event->isAccepted()) {
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
    }
}

void SidebarRowList::dragMoveEvent(QDragMoveEvent* event)
{
    QRect rect;
    const SidebarRow* row = m_dropHandler ? dropRowAt(event->position().toPoint(), &rect) : nullptr;
    // When the drag crosses from one row to the next, the old row gets its `dragLeft` before the
    // new one gets `dragOver`. With no row recorded yet the call does nothing.
    if (!row || m_dropRow != row->url())
        leaveDropRow();
    if (!row) {
        event->ignore();
        return;
    }
    m_dropRow = row->url();
    const Qt::DropAction action = m_dropHandler->dragOver(*row, rect, *event);
    if (action == Qt::IgnoreAction) {
        // Refusing with the row's rectangle tells the source that the answer holds for all of it.
        // The acceptance below names no rectangle, so moves inside the row keep coming and the
        // handler can follow the pointer.
        event->ignore(rect);
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void SidebarRowList::dragLeaveEvent(QDragLeaveEvent* event)
{
    leaveDropRow();
    event->accept();
}

void SidebarRowList::dropEvent(QDropEvent* event)
{
    QRect rect;
    const SidebarRow* row = m_dropHandler ? dropRowAt(event->position().toPoint(), &rect) : nullptr;
    // A drop on a row reaches the handler as `drop` alone, with no `dragLeft` for that row. The
    // record goes first because the drop may change the rows.
    m_dropRow.reset();
    const Qt::DropAction action = row ? m_dropHandler->drop(*row, rect, *event, rows()) : Qt::IgnoreAction;
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    // The source learns what was done: a copy leaves its files alone.
    event->setDropAction(action);
    event->accept();
}

void SidebarRowList::showImagePreview(const QUrl& url)
{
    ImagePreviewPresenter* presenter = ImagePreviewPresenter::installed();
    if (!presenter)
        return;
    // The clicked image gives the starting position in the list, and the rest comes from the
    // store's image index.
    const ImagePreviewList list = ImagePreviewList::make(url, m_store.imageIndex());
    presenter->show(list.imageURLs, list.currentIndex, m_prefs.animateGifs(), {});
}

void SidebarRowList::postInsertImage(const QUrl& url)
{
    // Checked again at the click, since the selected tab or the read-only state may have changed
    // after the button was painted.
    if (!m_inputs.canInsert())
        return;
    NotificationCenter::defaultCenter().post(Notifications::insertImageAtCursor,
                                             {{NotificationUserInfo::url, QVariant::fromValue(url)}});
}

// ---- The rename field

void SidebarRowList::setRename(std::optional<RenameState> rename)
{
    // Typing changes the name but not the URL, so going from "a" to "ab" keeps the field, with its
    // focus and cursor. Starting, ending or moving to another row replaces it.
    const bool newEdit = !rename || !m_state.rename || m_state.rename->url != rename->url;
    if (newEdit)
        endRenameField();
    const bool hadRename = m_state.rename.has_value();
    m_state.rename = std::move(rename);
    // A row changes its height only when its edit starts or ends, not per keystroke.
    if (newEdit && (hadRename || m_state.rename))
        relayoutRows();
    if (!m_state.rename)
        return;
    if (!m_renameField) {
        // Being a child of the viewport, the field shares the coordinates that `rowRect` returns.
        m_renameField = new InlineRenameField(viewport());
        m_renameField->setTakesFocusWhenShown(true);
        connect(m_renameField, &QLineEdit::textEdited, this, &SidebarRowList::renameTextEdited);
        connect(m_renameField, &InlineRenameField::committed, this, &SidebarRowList::renameCommitted);
        connect(m_renameField, &InlineRenameField::cancelled, this, &SidebarRowList::renameCancelled);
    }
    m_renameField->setBoundText(m_state.rename->name);
    m_renameField->setValid(m_state.rename->isValid);
    placeRenameField();
}

void SidebarRowList::endRenameField()
{
    if (!m_renameField)
        return;
    // The field may be ending the edit from inside its own handlers: it goes
    // at the next turn of the event loop, and at once stops listening.
    const bool hadFocus = m_renameField->hasFocus();
    m_renameField->hide();
    m_renameField->disconnect(this);
    m_renameField->deleteLater();
    m_renameField = nullptr;
    // Hiding the field takes its focus away, which is why the focus was noted beforehand. The list
    // takes over only if the field had it, so focus elsewhere is left alone.
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
}

void SidebarRowList::placeRenameField()
{
    if (!m_renameField || !m_state.rename)
        return;
    const int row = m_model->rowOf(m_state.rename->url);
    const QRect rect = row < 0 ? QRect() : m_delegate->renameFieldRect(row, rowRect(m_state.rename->url));
    // When the row is gone or has no place for a field, the field is hidden but kept with its
    // text, and the next placement can show it again.
    if (rect.isEmpty()) {
        m_renameField->hide();
        return;
    }
    m_renameField->setGeometry(rect);
    m_renameField->show();
}

void SidebarRowList::updateGeometries()
{
    // The view calls this after laying out its items, so the field also follows rows moved by a
    // delayed layout that was still waiting when `setRows` or `setRename` placed it.
    QListView::updateGeometries();
    placeRenameField();
}
