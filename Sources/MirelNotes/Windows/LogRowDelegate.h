#pragma once

#include <QStyledItemDelegate>

// Draws one log row, all rows of one height: the time, the category's tag,
// the level symbol and the message on one elided line, in the monospaced font.
class LogRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int horizontalPadding = 12;
    static constexpr int verticalPadding = 2;
    static constexpr int spacing = 6;
    static constexpr int timeWidth = 88;
    static constexpr int tagWidth = 72;

    explicit LogRowDelegate(QObject* parent = nullptr);

    QFont font() const { return m_font; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void paintTag(QPainter& painter, const QRect& cell, const QModelIndex& index) const;

    QFont m_font;
};
