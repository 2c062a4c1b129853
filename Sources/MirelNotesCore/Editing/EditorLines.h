#pragma once

#include "MirelNotesCore/Editing/TextSelection.h"
#include "MirelNotesCore/Markdown/ParagraphRange.h"

#include <QString>
#include <QStringView>

// The line of the text at a position: its paragraph without the break. The
// editor's text is LF-only, but any text is taken (see ParagraphRange).
struct LineText {
    qsizetype lineStart = 0;
    QStringView text; // a view into the text it was taken from

    qsizetype contentEnd() const { return lineStart + text.size(); }
};

// The line holding the selection's position.
LineText currentLineText(QStringView text, TextSelection selection);

// The paragraphs a selection touches, with their breaks: a non-empty selection
// that ends just after a break does not take the next line along.
ParagraphRange touchedParagraphs(QStringView text, TextSelection selection);

// 1 when line ends in a line feed of its own, else 0. The feed of CR LF does
// not count: the commands that strip a line's feed and put it back would
// otherwise cut the pair, which is one character.
qsizetype trailingLineFeedLength(QStringView line);
