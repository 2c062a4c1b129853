#pragma once

#include <QList>

#include <optional>

// The rule of reordering tab groups by dragging their dots. Dragging group g
// onto the dot of group t moves g to t's position (after t when moving right,
// before it when moving left). Writing the order renumbers the groups by
// position, so the dragged group's index follows it after every move: a second
// dot entered in the same drag moves the same workspace again.
class GroupDotReorder {
public:
    // A drag of a dot began.
    void start(qint64 group) { m_dragging = group; }
    // The drag entered the dot of `target`: the new order to write (per new
    // position, the index it takes the group from), or none when nothing
    // moves (no dot drag, the dragged dot itself, an index not in the order).
    std::optional<QList<qint64>> enter(const QList<qint64>& order, qint64 target);
    // The drag ended, on a dot or anywhere else.
    void end() { m_dragging.reset(); }

    std::optional<qint64> dragging() const { return m_dragging; }

private:
    std::optional<qint64> m_dragging;
};
