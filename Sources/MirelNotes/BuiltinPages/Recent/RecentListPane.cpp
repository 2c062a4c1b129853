/*
 * Puts the flat rows in a list view and keeps a copy of the current bucket's header over its top
 * edge. Scrolling, a model reset and a resize of the viewport all lead to updatePinnedHeader,
 * which picks the label and places m_pinned; eventFilter then paints it. A click on a note goes
 * out as tapped with the row's item, and the pane changes no selection itself.
 */
#include "RecentListPane.h"

#include "MirelNotes/BuiltinPages/Recent/RecentListModel.h"
#include "MirelNotes/BuiltinPages/Recent/RecentRowDelegate.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

RecentListPane::RecentListPane(RecentListModel& rows, QWidget* parent)
    : QWidget(parent)
    , m_rows(rows)
    , m_list(new QListView(this))
    , m_pinned(new QWidget(m_list)) // above the viewport, which moves its children as it scrolls
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    m_list->setModel(&m_rows);
    m_list->setItemDelegate(new RecentRowDelegate(m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setMouseTracking(true); // hover backgrounds
    m_list->setUniformItemSizes(false);
    // The selection is the page's, moved by its keys: the list never takes the focus.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setObjectName(QStringLiteral("recentList"));
    // The pinned header is a plain QWidget, and its painting is done in eventFilter below.
    m_pinned->installEventFilter(this);
    // Mouse events over the pinned header go to the list beneath it.
    m_pinned->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_list, &QListView::clicked, this, &RecentListPane::clicked);
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, &RecentListPane::updatePinnedHeader);
    // Connected after setModel, so the view has already dealt with the reset when the header asks
    // it for the top row.
    connect(&m_rows, &QAbstractItemModel::modelReset, this, &RecentListPane::updatePinnedHeader);
    m_list->viewport()->installEventFilter(this);
}

QString RecentListPane::pinnedLabel() const
{
    return m_pinnedLabel;
}

void RecentListPane::scrollToNote(const QUrl& url)
{
    const int row = m_rows.rowOf(url);
    if (row >= 0)
        m_list->scrollTo(m_rows.index(row), QAbstractItemView::PositionAtCenter);
}

bool RecentListPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pinned && event->type() == QEvent::Paint) {
        QPainter painter(m_pinned);
        RecentRowDelegate::paintBucketHeader(painter, m_pinned->rect(), m_pinnedLabel, palette());
        // Returning true ends the paint event here, as the header is fully drawn.
        return true;
    }
    // The resize is only observed; the viewport still gets it through the return below.
    if (watched == m_list->viewport() && event->type() == QEvent::Resize)
        updatePinnedHeader();
    return QWidget::eventFilter(watched, event);
}

void RecentListPane::clicked(const QModelIndex& index)
{
    // Header rows have no item, so a click on one emits nothing.
    if (index.isValid() && m_rows.rows()[index.row()].item)
        emit tapped(*m_rows.rows()[index.row()].item);
}

void RecentListPane::updatePinnedHeader()
{
    const QModelIndex top = m_list->indexAt(QPoint(1, 1));
    // The top row leads to its bucket's header: with row 7 at the top and its header at row 4, the
    // label is that of row 4. If no row lies at that point, the first row stands in, and an empty
    // list gives -1 and so an empty label.
    const int header = m_rows.headerOf(top.isValid() ? top.row() : (m_rows.rowCount() > 0 ? 0 : -1));
    m_pinnedLabel = header >= 0 ? m_rows.rows()[header].text : QString();
    const QRect viewport = m_list->viewport()->geometry();
    // The header is a child of the list and not of the viewport, so it is placed by the viewport's
    // geometry in the list's coordinates.
    m_pinned->setGeometry(viewport.left(), viewport.top(), viewport.width(), RecentRowDelegate::bucketHeaderHeight());
    m_pinned->raise();
    m_pinned->setVisible(!m_pinnedLabel.isEmpty());
    // The label can change while the geometry stays the same, so a repaint is asked for each time.
    m_pinned->update();
}
