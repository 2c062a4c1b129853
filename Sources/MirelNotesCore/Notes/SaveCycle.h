#pragma once

#include <QString>

#include <chrono>

// The numbers and log categories every holder of a note's file shares (the
// note store's open note, a sticky note, their save jobs and recovery
// copies), kept in one place so the holders keep the same pace.
namespace SaveCycle {

inline const QString savesCategory = QStringLiteral("saves");
inline const QString fileIOCategory = QStringLiteral("fileIO");
inline const QString conflictCategory = QStringLiteral("conflict");

// The quiet time after a key before the text is written; steady typing is
// still written every such delay.
inline constexpr std::chrono::milliseconds saveDelay{500};
// Changes seen on the note's folder are gathered this long into one check.
inline constexpr std::chrono::milliseconds fileWatchDelay{50};
// A file written this recently may be caught in the middle of another
// program's write (truncated, not yet filled): its read is repeated until the
// file is this old, at most FileSettling::waitLimit times.
inline constexpr std::chrono::milliseconds settleDelay{100};
// A file another program holds open for writing (a logger appending through
// a handle it never closes) is read as that program's text only once it grew
// by whole lines over the text we knew and then stayed untouched this long.
inline constexpr std::chrono::milliseconds writerQuiet{150};
// A flush that keeps meeting outside changes gives up after this many writes,
// leaving the text unsaved rather than racing the other writer for ever.
inline constexpr int flushAttempts = 3;
// The file's recent texts a note's document keeps as merge bases for a
// version built on one of them: as many as a writer twenty times a second
// makes while a save or a check is under way, and no more characters than
// the budget, which a big note reaches in a few texts.
inline constexpr qsizetype earlierTextsKept = 32;
inline constexpr qsizetype earlierTextsCharacters = 4 * 1024 * 1024;

} // namespace SaveCycle
