#pragma once

#include "RowPart.h"

#include <QColor>
#include <QList>
#include <QPalette>
#include <QRect>
#include <QString>

class QPainter;

// The row of one folder in the sidebar's file lists: chevron, folder glyph,
// name (or the rename field's place), the dots of the tab groups rooted here
// or, on hover, a plus button that asks for the group picker.
struct FolderRow {
    static constexpr int height = 28; // 5 + the 18 of the rename field + 5
    static constexpr int renameFieldHeight = 18;

    struct Inputs {
        QString name;
        int depth = 0;
        bool expanded = false;
        bool isSelected = false;
        bool isDropTarget = false;
        bool isEditing = false;
        bool isPending = false; // the placeholder of a folder not yet created
        bool hovering = false;
        QList<QColor> groupColors; // of the assigned groups, in display order
    };

    struct Layout {
        QRect row;
        QRect chevron;
        QRect glyph;
        QRect name;
        QRect renameField;
        QRect groupArea; // the dots, or the plus button
        QList<QRect> dots;
        QRect plus;
        bool plusVisible = false;
    };

    static Layout layout(const QRect& rect, const Inputs& inputs);
    static RowBackground background(const Inputs& inputs);
    // Only visible parts take clicks.
    static RowPart partAt(const Layout& layout, const QPoint& point);
    static void paint(QPainter& painter, const Layout& layout, const Inputs& inputs, const QPalette& palette);
};
