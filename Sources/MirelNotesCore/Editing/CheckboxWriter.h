#pragma once

#include "MirelNotesCore/Editing/EditStep.h"
#include "MirelNotesCore/Editing/CheckboxLines.h"
#include "MirelNotesCore/Markdown/ParagraphRange.h"

#include <QString>

#include <map>
#include <unordered_map>
#include <optional>
#include <vector>

// Writes checkbox states into a text, all of them one change: a toggled box,
// the nested boxes below it and each parent up to the top level. Every write
// replaces one state character with another, so positions never move and the
// walks read the text as the earlier writes left it.
//
// The walk down (cascadeToChildren) and the climb (updateParentCheckboxes)
// never start each other; the climb is a loop, as deep as the nesting goes.
class CheckboxWriter {
public:
    explicit CheckboxWriter(const QString& text);

    // Writes state into the first "[s]" of line, even when it already shows
    // it. False when the line has none or lies beyond the text.
    bool setCheckboxState(CheckboxState state, const ParagraphRange& line);
    // Writes state at a state character found by other means (a click on a
    // drawn box). False when no "[s]" has its state character there.
    bool writeStateAt(qsizetype position, CheckboxState state);
    // Gives every checkbox line nested below `from` the state (all
    // descendants): blank lines and deeper text are passed over.
    void cascadeToChildren(const ParagraphRange& from, CheckboxState state);
    // Sets the parent of `from` from its direct children (all checked:
    // checked; all unchecked: unchecked; else indeterminate), then its parent
    // in turn, up to the top level.
    void updateParentCheckboxes(const ParagraphRange& from);

    // The checkbox line's level and state as written so far.
    std::optional<CheckboxLines::LineInfo> lineInfo(const ParagraphRange& line) const;
    // One replacement per written state character, in text order.
    std::vector<TextReplacement> replacements() const;

private:
    // What the walks read of a line, read once: a climb through a deep
    // staircase of items passes the same lines again and again.
    struct LineFacts {
        ParagraphRange range;
        std::optional<CheckboxLines::LineInfo> info; // as the text stands, without the writes
        qsizetype leadingSpaces = 0;
        bool blank = false;
    };
    const LineFacts& factsAt(qsizetype lineStart) const;
    std::optional<CheckboxLines::LineInfo> writtenInfo(const LineFacts& facts) const;
    // Whether a line that holds no checkbox ends the walk below an item at
    // `level`: a blank line never does; text does when indented no deeper.
    static bool textEndsWalk(const LineFacts& facts, int level);

    QStringView lineText(const ParagraphRange& line) const;
    std::optional<ParagraphRange> lineAfter(const ParagraphRange& line) const;
    std::optional<ParagraphRange> lineBefore(const ParagraphRange& line) const;
    std::optional<ParagraphRange> findParent(const ParagraphRange& child, int parentLevel) const;
    // A parent above the changed line and the line starts of its direct children.
    struct Ancestor {
        ParagraphRange line;
        int level = 0;
        std::vector<qsizetype> children;
    };
    std::vector<Ancestor> ancestorsOf(const ParagraphRange& from) const;
    void collectChildren(std::vector<Ancestor>& chain) const;

    const QString& m_text;
    std::map<qsizetype, QChar> m_written;
    mutable std::unordered_map<qsizetype, LineFacts> m_facts;
};
