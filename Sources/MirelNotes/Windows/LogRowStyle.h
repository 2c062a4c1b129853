#pragma once

#include "MirelNotesCore/Platform/LogEntry.h"

#include <QColor>
#include <QDateTime>
#include <QString>

// How one row of the log window shows its entry: the time, the category's tag
// colour, the level's symbol and colours, and the message on one line. Kept
// apart from the painting so each rule is checked on plain values.
namespace LogRowStyle {

inline constexpr double categoryTagOpacity = 0.25;
// Longer messages are cut before they are measured: a row shows one elided
// line, and measuring a megabyte of text for it would stall the list.
inline constexpr qsizetype maxShownCharacters = 2000;

// The tag's fill, already at the tag's opacity; the category is compared exactly.
QColor categoryColor(const QString& category);

struct LevelStyle {
    QString symbol;
    QColor symbolColor;
    QColor messageColor;
};
LevelStyle levelStyle(LogEntry::Level level);

// "HH:mm:ss.zzz" in local time.
QString timeText(const QDateTime& timestamp);

// The message as one line: line breaks, tabs and other control characters
// become spaces.
QString oneLine(const QString& message);

// The dark window's text colours.
QColor primaryText();
QColor secondaryText();

} // namespace LogRowStyle
