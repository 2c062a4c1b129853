#pragma once

#include <QStyledItemDelegate>

class PopupListModel;

// Paints one row of a caret pop-up: the highlight (white at 0.15 on a
// rounded rectangle inset 4 on each side) and, through the member's
// paintContent, the icon and texts, 12 in from the left and right.
class PopupRowDelegate : public QStyledItemDelegate {
public:
    PopupRowDelegate(int rowHeight, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static QColor grey(double level) { return QColor::fromRgbF(float(level), float(level), float(level)); }
    static QFont systemFont(int pixelSize, bool medium = false);
    static QFont monospacedFont(int pixelSize, bool medium = false);

protected:
    // content: the row less its inner space; the model is the row's own.
    virtual void paintContent(QPainter& painter, const QRectF& content, const PopupListModel& model, int row,
                              bool highlighted) const = 0;

private:
    int m_rowHeight;
};
