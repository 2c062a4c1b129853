#pragma once

#include "MirelNotes/Preview/VirtualLines.h"
#include "MirelNotesCore/Markdown/DocumentStructure.h"

#include <QStringView>

#include <optional>

// The arithmetic of the virtual preview's window of lines: which lines a
// scroll offset wants, how they widen to whole blocks, whether a loaded window
// already holds them, and how tall the whole note is estimated to be. Offsets
// and heights are in pixels; divisions truncate toward zero.
namespace VirtualWindow {

// Half-open range of line numbers.
struct Lines {
    qsizetype start = 0;
    qsizetype end = 0;

    qsizetype count() const { return end - start; }
    friend bool operator==(const Lines&, const Lines&) = default;
};

struct Wanted {
    qsizetype firstVisible = 0;
    qsizetype margin = 0;
    Lines lines;

    friend bool operator==(const Wanted&, const Wanted&) = default;
};

// The first visible line (five lines of slack above), the margin (a viewport
// of lines and ten more) and the lines wanted around them, inside the note.
Wanted wanted(double scrollY, double lineHeight, double viewportHeight, qsizetype lineCount);
// Line numbers here count `VirtualLines` units, which are the note's lines
// unless a line is longer than a unit.
//
// The most characters a window holds of lines cut into units: a text view
// laid out 40,000 characters as one paragraph in 0.1 to 0.2 s (release
// build, loaded machine), a megabyte in minutes.
inline constexpr qsizetype maxWindowCharacters = 32'000;
// The wanted lines cut to at most `maxCharacters`, keeping the first visible
// line, then the margin below it, then the margin above, then the rest below.
// The same as `wanted.lines` for any window under the bound.
Lines bounded(const Wanted& wanted, const VirtualLines& lines, qsizetype maxCharacters = maxWindowCharacters);
// Widened so that no block (fence, callout, table, quote, front matter) is
// cut at either edge; kept inside the note. Blocks of whole lines are taken
// at any length (the text view lays out many short paragraphs quickly); an
// edge whose widening would take pieces of a cut line only while the window
// stays within `maxCharacters`.
Lines widened(Lines wanted, const DocumentStructure& structure, const VirtualLines& lines,
              qsizetype maxCharacters = maxWindowCharacters);
// Whether the loaded window holds the wanted lines (compared before widening).
bool holds(const std::optional<Lines>& loaded, Lines wanted);

// One line per line feed, and one more.
qsizetype estimatedLineCount(QStringView text);

// The running mean of measured heights per line, from the first guess of 20.
struct LineHeight {
    double estimate = 20;
    int samples = 0;

    // A window of `lines` lines measured `height` pixels tall.
    void addSample(double height, qsizetype lines);
    friend bool operator==(const LineHeight&, const LineHeight&) = default;
};

// The document view is resized only when it is off by more than 2 pixels
// from the estimate (at least 1).
bool needsResize(double currentHeight, double estimatedHeight);

// A widget is at most QWIDGETSIZE_MAX tall: the document view is clamped
// there, and scroll offsets map proportionally onto the whole note, so that
// the last offset still shows its last lines.
inline constexpr double maxWidgetHeight = 16777215;
double shownHeight(double estimatedHeight);
// The note's own offset for a scroll offset of the shown document view.
double noteOffset(double scrollY, double estimatedHeight, double viewportHeight);
// Where the window's first line goes in the shown document view, so that the
// note offset lands at the scroll offset (start x line height when unclamped).
double windowTop(qsizetype start, double lineHeight, double scrollY, double noteY);

} // namespace VirtualWindow
