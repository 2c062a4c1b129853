#pragma once

#include "FrontMatterValue.h"
#include "TextClusters.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The reader's line rules, shared by the reader and by the writer, which checks
// every line it writes with them. Internal to the front-matter files.
namespace FrontMatterSyntax {

// Front matter trims spaces and tabs only, classified by the character's first
// code point (so a space with a mark on it is trimmed too); the other space
// separators, a no-break space say, are content.
TextRange trimmed(const TextClusters& clusters, TextRange range);
QString trimmed(const QString& text);
bool isBlank(const QString& line);

// A key line as the reader takes it.
struct KeyLine {
    int indent = 0;
    QString key;
    QString valueText; // trimmed; empty opens a nested block
};
// None for blank lines, comments and lines without a key colon.
std::optional<KeyLine> readKeyLine(const QString& line);
// The item text of a block-array item line (trimmed text after "- "), or none.
std::optional<QString> itemText(const QString& line);

// The header of a block scalar ("|" or ">", a chomping indicator "-" or "+"
// and an indentation indicator 1-9 in either order, an optional comment).
struct BlockScalarHeader {
    enum class Style { literal, folded };
    enum class Chomping { clip, strip, keep };
    Style style = Style::literal;
    Chomping chomping = Chomping::clip;
    int indent = 0; // the indentation indicator; 0 when the content's first line sets it
};
std::optional<BlockScalarHeader> blockScalarHeader(const QString& valueText);
// The text of a block scalar from its content lines, their content indentation
// already removed (a blank line is empty).
QString blockScalarText(const BlockScalarHeader& header, const QStringList& lines);

// The content lines one top-level entry takes: its key line and the lines it
// holds (a nested block, a block scalar), without blank lines at its end
// unless a kept block scalar holds them. Content-line indices, end exclusive.
struct EntrySpan {
    QString key;
    qsizetype first = 0;
    qsizetype end = 0;
};
std::vector<EntrySpan> entrySpans(const QStringList& lines);

// The reader with an explicit nesting allowance: a container is built only
// while depthLeft >= 1, and its contents get one less.
FrontMatter parse(const QStringList& lines, int depthLeft);
FrontMatterValue parseBlockArray(const QStringList& lines, int depthLeft);
FrontMatterValue parseValue(const QString& text, int depthLeft);
// The item texts of a flow array's inside, split as parseValue splits them.
std::vector<QString> splitFlowItems(const QString& inside);

} // namespace FrontMatterSyntax
