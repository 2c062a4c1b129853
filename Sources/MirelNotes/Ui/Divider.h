#pragma once

#include <QFrame>

class QColor;

// A plain frame line across (Qt::Horizontal) or down (Qt::Vertical) its
// layout: one pixel drawn in `color`, centred in the three pixels a frame
// line takes.
QFrame* makeDivider(Qt::Orientation orientation, const QColor& color, QWidget* parent = nullptr);
// The same line in the parent's text colour at `strength` (0 to 1), as the
// settings forms draw theirs.
QFrame* makeFaintDivider(Qt::Orientation orientation, double strength, QWidget* parent);
// A divider made without a colour takes the palette's text colour.
QFrame* makeDivider(Qt::Orientation orientation, QWidget* parent = nullptr);
