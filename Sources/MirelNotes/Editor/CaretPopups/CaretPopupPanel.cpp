/*
 * Gives the caret lists their shared window: a list view over a PopupListModel, framed by an
 * opaque panel with rounded corners. A subclass refills the model and then calls present to place
 * and show the panel, or refresh to resize one already placed; both take the height from the
 * current count. The highlight lives in the model, and its change signal leads to followHighlight,
 * which scrolls or repaints. Clicks go from the view to the subclass through rowClicked.
 */
#include "CaretPopupPanel.h"

#include "MirelNotes/Editor/CaretPopups/PopupListModel.h"
#include "MirelNotes/Editor/CaretPopups/PopupRowDelegate.h"
#include "MirelNotesCore/Editing/PopupGeometry.h"

#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QVBoxLayout>

namespace {

constexpr double cornerRadius = 10;
constexpr int stackSpace = 6; // above and below the rows
const QColor panelColor(38, 38, 42);

} // namespace

CaretPopupPanel::CaretPopupPanel(CaretPopups::PopupList kind, PopupListModel* model, PopupRowDelegate* delegate,
                                 QSize initialSize, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus
                          | Qt::WindowStaysOnTopHint)
    , m_kind(kind)
    , m_model(model)
    , m_list(new QListView(this))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    resize(initialSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, stackSpace, 0, stackSpace);
    layout->addWidget(m_list);
    m_list->setMinimumSize(1, 1); // one row plus the margins is a valid panel
    // Model and delegate arrive without a parent, and QListView takes ownership of neither, so the
    // panel adopts them and deletes them with itself.
    m_model->setParent(this);
    delegate->setParent(this);
    m_list->setModel(m_model);
    m_list->setItemDelegate(delegate);
    m_list->setFocusPolicy(Qt::NoFocus);
    // The highlight is the model's selected index, moved by the editor's keys; a selection of the
    // view's own would be a second one that could disagree with it.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setUniformItemSizes(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) {
        hide();
        rowClicked(index.row());
    });
    connect(m_model, &PopupListModel::selectedIndexChanged, this, &CaretPopupPanel::followHighlight);
}

qsizetype CaretPopupPanel::count() const
{
    return m_model->count();
}

void CaretPopupPanel::moveHighlight(CaretPopups::PopupKeyAction move)
{
    // Only the model is changed here; its signal brings the view along, and at either end, where
    // the index stays the same, no signal is sent.
    m_model->setSelectedIndex(CaretPopups::movedHighlight(m_model->selectedIndex(), count(), move));
}

void CaretPopupPanel::followHighlight()
{
    // A refill reports index 0 even for an empty list, where no such row exists and the index is
    // invalid.
    const QModelIndex row = m_model->index(int(m_model->selectedIndex()));
    if (!row.isValid())
        return;
    // Without scrolling, a repaint is enough to show the highlight on its new row.
    if (m_scrollsToHighlight)
        m_list->scrollTo(row, QAbstractItemView::PositionAtCenter);
    else
        m_list->viewport()->update();
}

void CaretPopupPanel::present(const QRectF& anchor)
{
    // The screens are asked for at each opening, so a monitor added or removed in between is taken
    // into account.
    const QRectF screen = PopupScreenPlacement::screenFrame(anchor, screens());
    const QRectF frame = PopupGeometry::panelFrame(m_kind, count(), anchor, screen);
    setGeometry(PopupScreenPlacement::keptOnScreen(frame, screen).toRect());
    // A refill puts the highlight back on row 0, so the list starts from the top and not from
    // where it was last scrolled.
    m_list->scrollToTop();
    show();
    raise();
}

void CaretPopupPanel::refresh()
{
    if (count() == 0) {
        hide();
        return;
    }
    // Starts from the panel's present geometry, so present must have placed it before; the anchor
    // is not needed again.
    setGeometry(PopupGeometry::refilledPanelFrame(m_kind, count(), QRectF(geometry())).toRect());
    m_list->scrollToTop();
}

void CaretPopupPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Fills the corners too; the mask set in resizeEvent cuts them off.
    painter.fillRect(rect(), panelColor);
}

// Rounded by a mask: an opaque window needs no compositor.
void CaretPopupPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    // The mask has a fixed shape and does not follow the window, so it is rebuilt at each new
    // size, for instance when the number of rows changes.
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
}
