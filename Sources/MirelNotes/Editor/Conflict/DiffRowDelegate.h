#pragma once

#include <QStyledItemDelegate>

// Paints one diff row: the row's background across the whole width, the
// two-character prefix and the line, in a 12 px monospaced font.
class DiffRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    DiffRowDelegate(bool dark, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static QFont rowFont();

private:
    bool m_dark;
};
