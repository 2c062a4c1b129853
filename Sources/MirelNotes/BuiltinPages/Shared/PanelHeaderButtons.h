#pragma once

class QColor;
class QString;
class QToolButton;

// The buttons at the end of a card's detail panel header, alike on both
// boards, drawn in `color`: the "more" button, which opens its menu (already
// set, empty) at once and draws no arrow, and the close button.
QToolButton* panelMenuButton(const QString& objectName, const QColor& color);
QToolButton* panelCloseButton(const QString& objectName, const QColor& color);
