#pragma once

#include "MirelNotes/BuiltinPages/Tasks/TaskRowsModel.h"

#include "MirelNotesCore/Settings/SemanticToken.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QStyledItemDelegate>

// Draws the tasks page's rows (a note's header, a task, the line closing a
// note's tasks) and tells which part of a row lies under a point, from one
// layout for both. Texts from notes are drawn as plain text.
class TaskRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class Part {
        none,
        checkbox, // a task's circle
        text,     // a task's text
        fileName, // a header's or a flat row's note name
    };

    explicit TaskRowDelegate(Theme theme, QObject* parent = nullptr);

    // The width rows are laid out for (the list's viewport).
    void setRowWidth(int width) { m_rowWidth = width; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    Part partAt(const TaskRow& row, const QRect& rowRect, const QPoint& point) const;

private:
    struct Layout {
        QRectF symbol; // the row's first symbol: a task's circle, a header's note
        QRectF text; // the task's drawn lines, or the header's name
        QRectF fileName;
        QRectF badge;
        QStringList lines;
    };

    Layout layoutOf(const TaskRow& row, const QRectF& rect) const;
    Layout taskLayout(const TaskRow& row, const QRectF& rect) const;
    Layout headerLayout(const TaskRow& row, const QRectF& rect) const;
    QStringList textLines(const QString& text, double width) const;
    void paintTask(QPainter& painter, const TaskRow& row, const Layout& layout) const;
    void paintHeader(QPainter& painter, const TaskRow& row, const QRectF& rect, const Layout& layout) const;
    QColor colorOf(SemanticToken token, double opacity = 1) const;

    Theme m_theme;
    int m_rowWidth = 0;
    QFont m_textFont;
    QFont m_sourceFont;
    QFont m_headerFont;
    QFont m_badgeFont;
};
