#include "MirelNotes/HistoryPanels/DiffContentView.h"

#include "MirelNotes/HistoryPanels/DiffListModel.h"
#include "MirelNotes/HistoryPanels/UnifiedDiffRowDelegate.h"
#include "MirelNotes/HistoryPanels/FloatingPill.h"
#include "MirelNotes/Ui/ShadeStyle.h"

#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

DiffContentView::DiffContentView(bool dark, QWidget* parent)
    : QWidget(parent)
    , m_model(new DiffListModel(this))
    , m_list(new QListView(this))
    , m_delegate(new UnifiedDiffRowDelegate(*m_model, this))
    , m_empty(new QLabel(QStringLiteral("No changes recorded"), this))
    , m_topPill(new FloatingPill(FloatingPill::Edge::top, DiffNavPill::Look::diffList, this))
    , m_bottomPill(new FloatingPill(FloatingPill::Edge::bottom, DiffNavPill::Look::diffList, this))
{
    setObjectName(QStringLiteral("navigatorDiffContent"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_empty);
    layout->addWidget(m_list);
    m_empty->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_empty->setContentsMargins(0, 24, 0, 0);
    m_empty->setFont(ShadeStyle::font(11));
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, &DiffContentView::takeVisibleRows);
    connect(&m_topPill->pill(), &QAbstractButton::clicked, this, &DiffContentView::scrollToLastAbove);
    connect(&m_bottomPill->pill(), &QAbstractButton::clicked, this, &DiffContentView::scrollToFirstBelow);
    setDark(dark);
    setEntries({});
}

DiffContentView::~DiffContentView() = default;

const std::vector<DiffEntry>& DiffContentView::entries() const
{
    return m_model->entries();
}

void DiffContentView::setEntries(std::vector<DiffEntry> entries)
{
    const bool countChanged = entries.size() != m_model->entries().size();
    m_model->setEntries(std::move(entries));
    const bool empty = m_model->entries().empty();
    m_empty->setVisible(empty);
    m_list->setVisible(!empty);
    if (countChanged)
        m_visible.reset();
    updatePills();
}

void DiffContentView::setDark(bool dark)
{
    m_delegate->setDark(dark);
    m_topPill->pill().setDark(dark);
    m_bottomPill->pill().setDark(dark);
    QPalette palette = m_empty->palette();
    palette.setColor(QPalette::WindowText, ShadeStyle::secondaryText(dark));
    m_empty->setPalette(palette);
    m_list->viewport()->update();
}

qint64 DiffContentView::aboveCount() const
{
    return DiffListSummary::aboveCount(entries(), m_visible);
}

qint64 DiffContentView::belowCount() const
{
    return DiffListSummary::belowCount(entries(), m_visible);
}

// The rows at the viewport's top and bottom edges; the last row when the
// list ends above the bottom.
void DiffContentView::takeVisibleRows()
{
    const int rows = m_model->rowCount();
    const QRect viewport = m_list->viewport()->rect();
    const QModelIndex top = m_list->indexAt(QPoint(1, viewport.top() + 1));
    if (rows == 0 || !top.isValid() || viewport.isEmpty()) {
        m_visible.reset();
    } else {
        const QModelIndex bottom = m_list->indexAt(QPoint(1, viewport.bottom() - 1));
        m_visible = VisibleDiffRows{top.row(), bottom.isValid() ? bottom.row() : rows - 1};
    }
    updatePills();
}

void DiffContentView::updatePills()
{
    const qint64 above = aboveCount();
    const qint64 below = belowCount();
    if (above >= 1)
        m_topPill->pill().setCount(above);
    if (below >= 1)
        m_bottomPill->pill().setCount(below);
    placePills();
    m_topPill->setPresent(above >= 1);
    m_bottomPill->setPresent(below >= 1);
}

void DiffContentView::placePills()
{
    const QRect area = m_list->geometry();
    m_topPill->placeIn(area);
    m_bottomPill->placeIn(area);
}

void DiffContentView::scrollToLastAbove()
{
    scrollToRow(DiffListSummary::lastChangeAbove(entries(), m_visible));
}

void DiffContentView::scrollToFirstBelow()
{
    scrollToRow(DiffListSummary::firstChangeBelow(entries(), m_visible));
}

void DiffContentView::scrollToRow(std::optional<qsizetype> row)
{
    if (!row)
        return;
    m_list->scrollTo(m_model->index(int(*row)), QAbstractItemView::PositionAtCenter);
    takeVisibleRows();
}

void DiffContentView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    if (!m_autoScrollToFirst || !DiffListSummary::firstChange(entries()))
        return;
    QTimer::singleShot(firstScrollDelayMs, this, [this] { scrollToRow(DiffListSummary::firstChange(entries())); });
}

void DiffContentView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    QTimer::singleShot(0, this, &DiffContentView::takeVisibleRows);
}
