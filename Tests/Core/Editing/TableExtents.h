#pragma once

// Table extents for the table tests, as the editor's renderer would mark
// them: each top-level table the tokenizer finds, from its header line to
// the start of the line after its last row.

#include "MirelNotesCore/Editing/TableText.h"
#include "MirelNotesCore/Markdown/BlockTokenizer.h"

#include <variant>

namespace TableExtents {

inline std::vector<TextRange> tokenizerTables(const QString& text)
{
    std::vector<TextRange> tables;
    for (const Span& span : MarkdownTokenizer::tokenize(text)) {
        if (std::holds_alternative<SpanKinds::Table>(span.kind))
            tables.push_back(span.range);
    }
    return tables;
}

inline TableEditing::TableExtentAt lookupIn(std::vector<TextRange> tables)
{
    return [tables = std::move(tables)](qsizetype position) -> std::optional<TextRange> {
        for (const TextRange& table : tables) {
            if (table.start <= position && position < table.end)
                return table;
        }
        return std::nullopt;
    };
}

inline TableEditing::TableExtentAt fromTokenizer(const QString& text)
{
    return lookupIn(tokenizerTables(text));
}

// The whole text as one table: extents the tokenizer would not make (blank
// lines inside, a table that a renderer merged across lines).
inline TableEditing::TableExtentAt wholeText(const QString& text)
{
    return lookupIn({TextRange{0, text.size()}});
}

} // namespace TableExtents
