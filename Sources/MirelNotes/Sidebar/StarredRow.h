#pragma once

#include "RowPart.h"

#include <QColor>
#include <QPalette>
#include <QRect>
#include <QString>

#include <optional>

class QPainter;

// One row of the starred lists: the note's name over its path relative to the
// vault, then either a dot in the active group's colour (hook tab) or the star
// toggle (starred tab).
struct StarredRow {
    struct Inputs {
        QString name;
        QString relativePath;
        bool isSelected = false;
        bool hovering = false;
        RowPart hoveredPart = RowPart::none;
        std::optional<QColor> starColor;
        bool starred = false;
        double starScale = 1.0;
    };

    struct Layout {
        QRect row;
        QRect background;
        QRect name;
        QRect path;
        QRect dot;
        QRect star;
        int preferredHeight = 0;
    };

    static Layout layout(const QRect& rect, const Inputs& inputs);
    static int height();
    static RowBackground background(const Inputs& inputs);
    static RowPart partAt(const Layout& layout, const QPoint& point);
    static void paint(QPainter& painter, const Layout& layout, const Inputs& inputs, const QPalette& palette);
};
