#pragma once

#include "MirelNotesCore/Platform/LogEntry.h"

#include <QColor>
#include <QList>
#include <QLocale>
#include <QString>

#include <array>

// What the log panel shows of the log: the entries a filter keeps, their
// colours and the four runs of each entry's line. Pure.
namespace LogViewText {

// Entries slower than this many seconds are drawn in the slow colour.
inline constexpr double slowSeconds = 0.1;
inline constexpr int symbolPixelSize = 8;
inline constexpr int messagePixelSize = 9;

// The entries whose message, category, level symbol or detail contains the
// filter, in any letter case; the filter is not trimmed. An empty filter
// keeps every entry. Store order is kept.
QList<LogEntry> filtered(const QList<LogEntry>& entries, const QString& filter, const QLocale& locale = QLocale());

QColor levelColor(LogEntry::Level level, bool dark);
QColor slowColor(bool dark);
// The slow colour above slowSeconds, else the level's colour.
QColor entryColor(const LogEntry& entry, bool dark);

// One run of an entry's line.
struct Run {
    QString text;
    int pixelSize = messagePixelSize;
    QColor color;
    friend bool operator==(const Run&, const Run&) = default;
};
// The level symbol, the time, "[category]" and the message, each followed by
// two spaces (the message by a line feed).
std::array<Run, 4> lineRuns(const LogEntry& entry, bool dark, const QLocale& locale = QLocale());

// "N entries", never singular.
QString countText(qsizetype count);

} // namespace LogViewText
