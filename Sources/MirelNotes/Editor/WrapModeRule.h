#pragma once

#include <QStringView>
#include <QTextOption>

// How a text view wraps a note. Qt's word wrap measures a whole unbroken run
// again for every line it breaks inside it: a megabyte with no space took
// minutes to lay out (320,000 characters: 40 s in a release build), while
// breaking anywhere lays it out in seconds. Only a note holding such a run
// breaks anywhere; every other note keeps wrapping at word boundaries.
namespace WrapModeRule {

// The longest run without white space that is still word-wrapped (about
// 12 ms of layout; the cost grows with the square of the run).
inline constexpr qsizetype longestWordWrappedRun = 10'000;

// Whether text holds more than `limit` characters in a row without white space.
bool hasLongRun(QStringView text, qsizetype limit = longestWordWrappedRun);
QTextOption::WrapMode modeFor(QStringView text);

} // namespace WrapModeRule
