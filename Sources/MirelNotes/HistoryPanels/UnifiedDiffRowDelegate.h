#pragma once

#include <QFont>
#include <QStyledItemDelegate>

class DiffListModel;

// Paints one diff row: old and new line numbers right-aligned in 36-px
// columns, the marker and the line on one line, tinted by kind; a separator
// row says how many unchanged lines it hides. Every row is equally tall, so
// that the list lays out ten thousand rows without measuring them.
class UnifiedDiffRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    UnifiedDiffRowDelegate(const DiffListModel& model, QObject* parent);

    void setDark(bool dark) { m_dark = dark; }
    bool isDark() const { return m_dark; }
    int rowHeight() const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void paintLine(QPainter& painter, const QRect& row, int index) const;
    void paintSeparator(QPainter& painter, const QRect& row, int index) const;

    const DiffListModel& m_model;
    QFont m_textFont;
    QFont m_numberFont;
    QFont m_separatorFont;
    bool m_dark = true;
};
