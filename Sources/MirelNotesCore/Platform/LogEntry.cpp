/*
 * Builds log entries with a fresh id and the current UTC time, and converts levels to and from
 * their symbols through one table, so both directions agree.
 */
#include "LogEntry.h"

#include <array>

namespace {

constexpr std::array<std::pair<LogEntry::Level, char16_t>, 5> levelSymbols{{
    {LogEntry::Level::info, u'\u2139'},
    {LogEntry::Level::warning, u'\u26A0'},
    {LogEntry::Level::error, u'\u2716'},
    {LogEntry::Level::cancelled, u'\u2298'},
    {LogEntry::Level::success, u'\u2714'},
}};

} // namespace

LogEntry LogEntry::make(const QString& message, const QString& category, Level level,
                        const std::optional<QString>& detail, std::optional<double> duration)
{
    return LogEntry{QUuid::createUuid(), QDateTime::currentDateTimeUtc(), category, message,
                    detail, level, duration};
}

QString LogEntry::rawValue(Level level)
{
    for (const auto& [candidate, symbol] : levelSymbols) {
        if (candidate == level)
            return QString(QChar(symbol));
    }
    // Reached only for a level without a row in the table; a new level needs one there, with the
    // array size raised.
    return {};
}

std::optional<LogEntry::Level> LogEntry::levelFromRawValue(const QString& raw)
{
    // Every symbol is one UTF-16 unit, so other lengths, empty included, are turned away before
    // at(0) is read.
    if (raw.size() != 1)
        return std::nullopt;
    for (const auto& [level, symbol] : levelSymbols) {
        if (raw.at(0).unicode() == symbol)
            return level;
    }
    return std::nullopt;
}
