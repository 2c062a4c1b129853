#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// Names and preview lines come from the vault, which other programs write: the
// rows draw them through these helpers so that no text can break a row.
namespace DisplayText {

// The text with line breaks and other control characters shown as visible
// stand-ins (the Control Pictures block, else U+FFFD), and bidirectional
// formatting characters made inert the same way, so that every name reads left
// to right on one line exactly as stored.
QString visible(const QString& text);

// At most `maxLines` lines of the visible text wrapped to `width` pixels, the
// last one elided when text is left over. Nothing for a width below 1.
QStringList wrapped(const QString& text, const QFont& font, int width, int maxLines);

// One line, elided at the end; empty for a width below 1.
QString elided(const QString& text, const QFont& font, int width);

} // namespace DisplayText
