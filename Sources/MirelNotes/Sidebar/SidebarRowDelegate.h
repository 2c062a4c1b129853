#pragma once

#include "RowPart.h"

#include <QAbstractItemDelegate>
#include <QRect>

class SidebarRowInputs;
class SidebarRowModel;

// Hands each row of a sidebar list to its row type: sizes, painting, the parts
// under the pointer and their help texts. Holds no state of its own.
class SidebarRowDelegate : public QAbstractItemDelegate {
    Q_OBJECT

public:
    SidebarRowDelegate(const SidebarRowModel& model, const SidebarRowInputs& inputs, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The width rows are measured at when the view does not say.
    void setRowWidth(int width) { m_rowWidth = width; }

    int rowHeight(int row, int width) const;
    RowPart partAt(int row, const QRect& rect, const QPoint& point) const;
    // The part's rectangle inside `rect`, empty when the row has no such part.
    QRect partRect(int row, const QRect& rect, RowPart part) const;
    // Where the rename field of the row goes; empty for rows without one.
    QRect renameFieldRect(int row, const QRect& rect) const;
    static QString helpText(RowPart part);

private:
    const SidebarRowModel& m_model;
    const SidebarRowInputs& m_inputs;
    int m_rowWidth = 0;
};
