#pragma once

#include "FrontMatterValue.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// Why the writer refused a dictionary instead of writing text that would read
// back as something else.
struct FrontMatterRefusal {
    enum class Reason {
        invalidKey,      // empty, or holding a control, separator or non-character
        unreadableKey,   // the key line would not read back as this key
        unwritableValue, // no written form reads back as the value
        tooDeep,         // containers nest deeper than the reader keeps
    };
    Reason reason = Reason::unwritableValue;
    QString key; // the (innermost) key whose entry was refused
};

// The lines of a dictionary, or the refusal when one entry cannot be written.
struct FrontMatterWriteResult {
    std::optional<QString> text;
    std::optional<FrontMatterRefusal> refusal; // set exactly when text is none
};

// Reader and writer of the front-matter block: a first line "---", lines of a
// YAML subset, and a closing line "---" or "...". Pure functions of their
// arguments; any thread may call them at once. Reading never fails: text that
// fits no rule is skipped or stays a string. Characters are user-perceived
// characters (grapheme clusters) throughout, but lines end at every line-feed
// code point, so a carriage return stays in its line. A block scalar ("|" keeps
// its line breaks, ">" folds them, with YAML's chomping and indentation
// indicators) reads as the string of its lines. Flow arrays of any nesting read
// in time and memory linear in their size.
//
// Writing keeps one promise: whatever serialize or serializeScalar writes reads
// back through extract or parseValue as the same values and cases. Where no
// written form can keep it, the writer refuses.
namespace FrontMatterParser {

// Containers nest at most this deep when read; deeper text stays a string.
// Bounds the recursion (and the work per line) on hostile input.
inline constexpr int maxDepth = 64;

// The front matter of a note's whole text, or none when it has no block.
std::optional<FrontMatter> extract(const QString& text);
// Where the text after the front-matter block starts: the index after the
// closing fence's line (the text's size when that line is the last), or none
// exactly when extract gives none. The one fence test every reader shares.
std::optional<qsizetype> blockEnd(const QString& text);
// Both at once, the block found once: what extract and blockEnd give.
struct Block {
    FrontMatter frontMatter;
    qsizetype end = 0;
};
std::optional<Block> extractBlock(const QString& text);
// The dictionary of a block's content lines (without the delimiter lines).
FrontMatter parse(const QStringList& lines);
// The array of a nested block's lines. baseIndent is accepted and not used.
FrontMatterValue parseBlockArray(const QStringList& lines, int baseIndent);
// Scalar typing of one value text.
FrontMatterValue parseValue(const QString& text);
// A date-only text as local midnight, or an RFC 3339 date-time.
std::optional<QDateTime> parseDate(const QString& text);
// The item texts of a flow array's inside.
QStringList splitFlowArray(const QString& inside);
// The QString index of the line's key colon.
std::optional<qsizetype> findColon(const QString& line);
// The indentation in columns: a space counts 1, a tab 2.
int leadingSpaces(const QString& line);

// The lines of dict at indent spaces, joined with line feeds, no final one;
// keys in ascending order of Unicode scalar values.
FrontMatterWriteResult serialize(const FrontMatter& dict, int indent);
// "---", the lines of serialize(dict, 0), "---", joined with line feeds.
FrontMatterWriteResult serializeBlock(const FrontMatter& dict);
// The one-line written form of a value, or none when it has none (a non-empty
// dict, an array that needs the block form, a date outside years 1-9999, a
// string that no quoting keeps).
std::optional<QString> serializeScalar(const FrontMatterValue& value);
// What a refusal means, in words for the user; a key's unprintable
// characters are shown as \u escapes.
QString refusalText(const FrontMatterRefusal& refusal);

} // namespace FrontMatterParser
