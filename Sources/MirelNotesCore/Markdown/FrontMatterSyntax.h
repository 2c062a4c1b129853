#pragma once

#include "FrontMatterValue.h"
#include "TextClusters.h"

#include <QString>
#include <QStringList>

#include <optional>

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

// The reader with an explicit nesting allowance: a container is built only
// while depthLeft >= 1, and its contents get one less.
FrontMatter parse(const QStringList& lines, int depthLeft);
FrontMatterValue parseBlockArray(const QStringList& lines, int depthLeft);
FrontMatterValue parseValue(const QString& text, int depthLeft);

} // namespace FrontMatterSyntax
