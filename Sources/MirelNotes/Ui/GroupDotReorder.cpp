#include "GroupDotReorder.h"

std::optional<QList<qint64>> GroupDotReorder::enter(const QList<qint64>& order, qint64 target)
{
    if (!m_dragging || *m_dragging == target)
        return std::nullopt;
    const qsizetype from = order.indexOf(*m_dragging);
    const qsizetype to = order.indexOf(target);
    if (from < 0 || to < 0)
        return std::nullopt;
    // Moving to offset `to + 1` rightwards or `to` leftwards both leave the
    // dragged entry at position `to`.
    QList<qint64> moved = order;
    moved.move(from, to);
    m_dragging = to;
    return moved;
}
