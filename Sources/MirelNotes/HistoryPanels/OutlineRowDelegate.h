#pragma once

#include "MirelNotes/HistoryPanels/OutlineRows.h"

#include <QFont>
#include <QStyledItemDelegate>

#include <vector>

// Paints one heading of the outline: its indent, the "#" marker right-aligned
// in a narrow column, and the heading's text in the weight and colour of its
// level.
class OutlineRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    OutlineRowDelegate(const std::vector<OutlineRow>& rows, QObject* parent);

    void setDark(bool dark) { m_dark = dark; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const std::vector<OutlineRow>& m_rows;
    QFont m_markerFont;
    bool m_dark = true;
};
