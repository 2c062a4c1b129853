#pragma once

#include "MirelNotesCore/Markdown/DocumentStructure.h"

#include <QStringView>

#include <vector>

// The units the virtual preview counts, loads and estimates in: the note's
// lines, with every line longer than `segmentLength` cut into pieces of that
// length (never between the halves of a surrogate pair). A window of these
// is bounded in characters as well as in lines, so a note of one megabyte on
// a single line loads a slice of it instead of the whole paragraph, whose
// layout alone takes the text view minutes.
class VirtualLines {
public:
    static constexpr qsizetype defaultSegmentLength = 1000;

    VirtualLines() = default;
    VirtualLines(const DocumentStructure& structure, QStringView text, qsizetype segmentLength = defaultSegmentLength);

    qsizetype count() const { return qsizetype(m_starts.size()); }
    // Where unit `line` starts in the text; the text's length for `count()`.
    qsizetype start(qsizetype line) const;
    // The unit holding character `offset` (the last one past the end; 0
    // without units).
    qsizetype unitAt(qsizetype offset) const;
    // How many characters units [from, to) hold.
    qsizetype characters(qsizetype from, qsizetype to) const { return start(to) - start(from); }
    // Whether units [from, to) hold more than one piece of a note line.
    bool holdsCutLine(qsizetype from, qsizetype to) const;
    // The note line unit `line` belongs to; the note's line count past the end.
    qsizetype noteLine(qsizetype line) const;
    // The first unit of note line `line`; `count()` past the last line.
    qsizetype firstOf(qsizetype noteLine) const;

    friend bool operator==(const VirtualLines&, const VirtualLines&) = default;

private:
    void addLine(QStringView text, qsizetype noteLine, qsizetype from, qsizetype to, qsizetype segmentLength);

    std::vector<qsizetype> m_starts;
    std::vector<qsizetype> m_noteLines;
    qsizetype m_length = 0;
    qsizetype m_noteLineCount = 0;
};
