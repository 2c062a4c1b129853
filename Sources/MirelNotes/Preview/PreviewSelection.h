#pragma once

#include "MirelNotesCore/Markdown/TextClusters.h"

#include <QString>

// The selection of a read-only view: an anchor and a moving end, set by
// presses and drags in characters, words or paragraphs. No caret, no edits.
// Positions are the text's UTF-16 offsets and always fall on grapheme
// cluster boundaries.
class PreviewSelection {
public:
    enum class Unit { character, word, paragraph };

    qsizetype anchor() const { return m_anchor; }
    qsizetype position() const { return m_position; }
    TextRange range() const;
    bool isEmpty() const { return m_anchor == m_position; }
    QString selectedText(const QString& text) const;

    // A press at pos: selects the unit there, or (extend, Shift held) moves
    // the selection's end to pos and keeps its anchor.
    void press(const QString& text, qsizetype pos, Unit unit, bool extend = false);
    // A drag to pos after a press: the pressed unit joined to the unit at pos.
    void drag(const QString& text, qsizetype pos);
    void selectAll(const QString& text);
    // An empty selection at pos (after a new text: 0).
    void collapse(qsizetype pos);

    // The unit around pos: the cluster boundary for a character, the word
    // (else the one cluster) for a word, the line with its line feed for a
    // paragraph.
    static TextRange unitAt(const QString& text, qsizetype pos, Unit unit);

private:
    qsizetype m_anchor = 0;
    qsizetype m_position = 0;
    TextRange m_origin;
    Unit m_unit = Unit::character;
};
