#pragma once

#include "RowPart.h"

#include <QPalette>
#include <QRect>
#include <QString>
#include <QStringList>

class QPainter;

// The row of one file in the sidebar's file lists: for images a photo glyph;
// the name with an optional preview (up to two lines) and relative date, or
// the rename field's place; then the star of a note, or an image's "Preview"
// and "Insert at Cursor" buttons; selection and hover, and the insertion lines
// of a drop in manual order.
struct FileRow {
    static constexpr int renameFieldHeight = 18;

    struct Inputs {
        QString name;
        int depth = 0;
        bool isImage = false;
        bool isSelected = false;
        bool hovering = false;
        RowPart hoveredPart = RowPart::none;
        bool insertBefore = false;
        bool insertAfter = false;
        QString preview; // empty: no preview line
        QString date;    // empty: no date line
        bool isEditing = false;
        bool starred = false;
        double starScale = 1.0;
        bool canPreview = false; // an image preview window can be shown
        bool canInsert = false;  // an editable note is open to insert into
    };

    struct Layout {
        QRect row;
        QRect background;
        QRect glyph;
        QRect textColumn;
        QRect name;
        QRect preview;
        QStringList previewLines;
        QRect date;
        QRect renameField;
        QRect star;
        QRect previewButton;
        QRect insertButton;
        QRect insertBeforeLine;
        QRect insertAfterLine;
        bool starVisible = false;
        bool previewButtonVisible = false;
        bool insertButtonVisible = false;
        int preferredHeight = 0;
    };

    // The whole layout; `rect`'s height only places the parts, the row's own
    // height is `preferredHeight`.
    static Layout layout(const QRect& rect, const Inputs& inputs);
    static int height(const Inputs& inputs, int width);
    static RowBackground background(const Inputs& inputs);
    static RowPart partAt(const Layout& layout, const QPoint& point);
    static void paint(QPainter& painter, const Layout& layout, const Inputs& inputs, const QPalette& palette);
};
