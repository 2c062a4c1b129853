#pragma once

#include <QString>

#include <optional>

// Counts a page's console in the page, before its lines cross to the
// application: each crossing wakes the window, and a page writes thousands a
// second if it likes. Put into every frame at its document's creation, in the
// page's own world before its scripts, it wraps every method of the frame's
// console, fixed so the page cannot put the engine's own back, and takes the
// frame's uncaught errors and unhandled rejections, which the engine would
// write to the console too. The first `linesPerMinute` of them a minute cross;
// the others are only counted, and a second after the first of a burst one
// line that starts with `tag` (which the page never learns) says how many
// were.
namespace PluginConsoleCountScript {

QString script(const QString& tag, int linesPerMinute);

// How many lines `message` says the page held back, when it is the line that
// says so.
std::optional<qint64> countedIn(const QString& message, const QString& tag);

} // namespace PluginConsoleCountScript
