#pragma once

class QColor;
class QFont;
class QLabel;
class QString;

// A label that shows its text as written (never as rich text, so a note's
// title cannot format itself), in the font and colour given.
QLabel* plainTextLabel(const QString& text, const QFont& font, const QColor& color);
// The same in the font it inherits.
QLabel* plainTextLabel(const QString& text, const QColor& color);
