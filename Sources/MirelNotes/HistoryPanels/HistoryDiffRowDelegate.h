#pragma once

#include <QFont>
#include <QStyledItemDelegate>

class DiffListModel;

// Paints one row of the history panel's comparison: the line alone, tinted by
// kind (no numbers, no signs: colour tells the kind), a blank line kept one
// space high; a separator says how many unchanged lines it hides.
class HistoryDiffRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    HistoryDiffRowDelegate(const DiffListModel& model, QObject* parent);

    void setDark(bool dark) { m_dark = dark; }
    bool isDark() const { return m_dark; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The tint and the text colour of a row of this kind.
    static QColor background(int kind, bool dark);
    static QColor foreground(int kind, bool dark);

private:
    const DiffListModel& m_model;
    QFont m_lineFont;
    QFont m_separatorFont;
    bool m_dark = true;
};
