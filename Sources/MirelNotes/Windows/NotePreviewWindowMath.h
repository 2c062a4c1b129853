#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// The small sums of the note preview window. Pure.
namespace NotePreviewWindowMath {

inline constexpr double sidebarMinimum = 200;
inline constexpr double sidebarMaximum = 600;
inline constexpr double sidebarDefault = 260;

// A number for the note's path that is the same in every run: the first
// eight bytes of the SHA-256 of its UTF-8, read as a big-endian signed
// 64-bit integer. A per-run seeded hash would leave one frame entry behind
// per note per run, never read again.
qint64 autosaveNumber(const QString& path);
// "NotePreviewWindow-" and the number in decimal (a negative one keeps its
// sign, so two hyphens meet).
QString autosaveName(const QString& path);

// The file name without its extension; the whole name when nothing is left.
QString windowTitle(const QString& path);

// Where a click on line `line` (from 1) scrolls to: the start of that line,
// the last line's start past the end; none below line 1.
std::optional<qsizetype> lineScrollOffset(const QString& text, qint64 line);

// A stored outline width as the panel uses it: a number clamped to
// 200 ... 600, the default when nothing usable is stored.
double sidebarWidth(const QVariant& stored);

} // namespace NotePreviewWindowMath
