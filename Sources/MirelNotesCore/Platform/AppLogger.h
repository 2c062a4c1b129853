#pragma once

#include "LogEntry.h"

#include <QString>

#include <optional>

// The one front through which every part writes its events: into LogStore's
// list (on the GUI thread) and into the system log (on the caller's thread).
// Each message and detail is cut to LogLine's bounds first.
namespace AppLogger {

inline constexpr const char* subsystem = "dev.kmarlo.mirelnotes";
// How long after the first repeat of a counted line its count is written,
// when no other counted line comes first.
inline constexpr int repeatCountDelayMs = 2000;

void log(const QString& message, const QString& category, LogEntry::Level level,
         const std::optional<QString>& detail = std::nullopt, std::optional<double> duration = std::nullopt);

// As log(), once per process for the same message and category: for what a
// walk or a rescan meets again every time (an unreadable folder or file). The
// detail goes with the one entry written and does not tell entries apart.
void logOnce(const QString& message, const QString& category, LogEntry::Level level,
             const std::optional<QString>& detail = std::nullopt);

// As log(), for what a page or another program can make happen at will (a
// refused request, link or write): a line the same as the counted line before
// it is counted, not written again, and the count is written as one line
// ("N more time(s): <line>") with the next other counted line or
// repeatCountDelayMs after the first repeat (on the GUI thread's loop).
void logCounted(const QString& message, const QString& category, LogEntry::Level level);

// Writes "[startup +<ms>ms] <message>" to the system log (standard error, or the
// journal when the process runs under it), once, and appends it to the list
// under the category "startup".
void startup(const QString& message);

// Whole milliseconds since the first read of the launch time (which is the first
// start-up line of the run). Counted on a monotonic clock, so a change of the
// wall clock during start-up cannot make the numbers jump or go negative.
qint64 msSinceLaunch();

} // namespace AppLogger
