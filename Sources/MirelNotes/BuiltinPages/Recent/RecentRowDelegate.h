#pragma once

#include <QStyledItemDelegate>

// Paints the recent-notes list's rows: bucket headers in small capitals,
// workspace sub-headers with their colour dot, and note rows (name over path,
// the relative date on the right, the workspace's colour behind a selected row).
class RecentRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Shared with the pinned header, which draws the same header.
    static void paintBucketHeader(QPainter& painter, const QRect& rect, const QString& label, const QPalette& palette);
    static int bucketHeaderHeight();

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    static void paintWorkspaceHeader(QPainter& painter, const QRect& rect, const QModelIndex& index,
                                     const QPalette& palette);
    static void paintNote(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index);
};
