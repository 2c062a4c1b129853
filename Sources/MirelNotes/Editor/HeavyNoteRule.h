#pragma once

#include <QString>
#include <QStringView>

// Notes whose shape would hold the window for seconds or minutes if edited
// and styled in place: Qt lays out one paragraph in time that grows with the
// square of its length (a megabyte on one line took minutes), and styling a
// note costs several times its plain layout. Such a note opens read-only and
// unstyled, its long lines broken for display only and its text shown up to
// a bound; the file itself is never written by the view.
namespace HeavyNoteRule {

// A line longer than this makes a note heavy (a run this long without white
// space lays out in about 12 ms; the cost grows with the square).
inline constexpr qsizetype longestLine = 10'000;
// A note longer than this is heavy whatever its lines (twice the size a
// styled note is meant to open at).
inline constexpr qsizetype largestText = 2 << 20;
// More lines than this make a note heavy (each line is a paragraph the view
// lays out and styles on its own).
inline constexpr qsizetype mostLines = 50'000;
// Emphasis and strike marks in one paragraph beyond this make a note heavy:
// each open mark is matched against the ones after it.
inline constexpr qsizetype mostMarksInParagraph = 10'000;
// How a heavy note is shown: lines broken every displayLineLength characters,
// and no more than shownCharacters of the text.
inline constexpr qsizetype displayLineLength = 1'000;
inline constexpr qsizetype shownCharacters = 512 * 1024;

bool isHeavy(QStringView text);
// The text a heavy note is shown as; the note's own text is left as it is.
QString shownText(QStringView text);
// Whether shownText leaves part of text out.
bool isCut(QStringView text);

} // namespace HeavyNoteRule
