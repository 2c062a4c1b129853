#include "MirelNotes/HistoryPanels/NoteOutlineView.h"

#include "MirelNotes/HistoryPanels/OutlineRowDelegate.h"
#include "MirelNotes/HistoryPanels/SidebarEmptyState.h"
#include "MirelNotes/Ui/ShadeStyle.h"

#include <QListWidget>
#include <QStackedLayout>

NoteOutlineView::NoteOutlineView(std::optional<DocumentStructure> structure, ScrollToLine onScrollToLine,
                                           bool dark, QWidget* parent)
    : QWidget(parent)
    , m_structure(std::move(structure))
    , m_onScrollToLine(std::move(onScrollToLine))
    , m_dark(dark)
{
    setObjectName(QStringLiteral("navigatorOutlineView"));
    m_stack = new QStackedLayout(this);
    m_list = new QListWidget(this);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setAttribute(Qt::WA_TranslucentBackground);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setContentsMargins(0, 4, 0, 4);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setMouseTracking(false);
    m_delegate = new OutlineRowDelegate(m_rows, m_list);
    m_list->setItemDelegate(m_delegate);
    connect(m_list, &QListWidget::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid() && size_t(index.row()) < m_rows.size() && m_onScrollToLine)
            m_onScrollToLine(m_rows[size_t(index.row())].reportedLine);
    });
    m_stack->addWidget(m_list);
    m_empty = new SidebarEmptyState(QStringLiteral("list.bullet.indent"), QString(), this);
    m_empty->setSideMargin(16);
    m_stack->addWidget(m_empty);
    setDark(dark);
    rebuild();
}

void NoteOutlineView::setStructure(std::optional<DocumentStructure> structure)
{
    m_structure = std::move(structure);
    rebuild();
}

void NoteOutlineView::setDark(bool dark)
{
    m_dark = dark;
    m_delegate->setDark(dark);
    m_empty->setColor(ShadeStyle::secondaryText(dark));
    m_list->viewport()->update();
}

bool NoteOutlineView::showsEmptyState() const
{
    return m_stack->currentWidget() == m_empty;
}

void NoteOutlineView::rebuild()
{
    m_rows = OutlineRow::rows(m_structure);
    m_list->clear();
    for (const OutlineRow& row : m_rows)
        new QListWidgetItem(row.text, m_list);
    if (m_rows.empty()) {
        m_empty->setMessage(OutlineRow::emptyMessage(m_structure.has_value()));
        m_stack->setCurrentWidget(m_empty);
    } else {
        m_stack->setCurrentWidget(m_list);
    }
}
