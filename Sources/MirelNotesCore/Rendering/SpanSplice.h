#pragma once

#include "MirelNotesCore/Markdown/LinkReferences.h"
#include "MirelNotesCore/Markdown/MarkdownModel.h"

#include <QString>

#include <optional>
#include <vector>

// Where two versions of a text differ: [start, oldEnd) of the old text became
// [start, newEnd) of the new one (common prefix and suffix stripped).
struct TextChange {
    qsizetype start = 0;
    qsizetype oldEnd = 0;
    qsizetype newEnd = 0;

    qsizetype delta() const { return newEnd - oldEnd; }
    // An old position in the new text; positions inside the change go to its start.
    qsizetype map(qsizetype oldPosition) const;
    friend bool operator==(const TextChange&, const TextChange&) = default;
};

TextChange diffTexts(QStringView before, QStringView after);

// The top-level spans of an edited text, from those of the text before the
// edit: the blocks from two before the change are tokenized again until a
// new block starts where an old one did; the old blocks after it are shifted.
// Gives the same spans as tokenizing the whole new text, or none when the
// edit reaches what the whole text depends on (front matter, link-reference
// definitions) and only a full tokenize will do. The old spans are taken
// by value: a caller that moves them in pays no copy.
struct SplicedSpans {
    std::vector<Span> spans;
    TextRange retokenized; // from the first new block to the first kept one, in the new text
    // The part of retokenized from the first block that differs from the one
    // it replaced: blocks wholly before the edit that came out the same need
    // no restyling (a table there is not measured again on a keystroke below it).
    TextRange changed;
    LinkReferences linkRefs;
    // Rows of the replaced tables that no new row took, where they stand in
    // the new text, with their cells: handed to the next splice of this text,
    // they give their cells to a row of the same line that comes back (the
    // undo of an Enter that moved rows out of a table).
    std::vector<Span> spareRows;
};

// spareRows: the spareRows of the splice that made `before`, if any.
std::optional<SplicedSpans> spliceSpans(const QString& before, std::vector<Span> spans,
                                        const LinkReferences& linkRefs, const QString& after, TextChange change,
                                        std::vector<Span> spareRows = {});

// Moves a span and its children by delta.
void shiftSpan(Span& span, qsizetype delta);
