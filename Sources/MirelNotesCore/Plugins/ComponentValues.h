#pragma once

#include "MirelNotesCore/Database/MarkdownDocument.h"
#include "MirelNotesCore/Markdown/FrontMatterValue.h"
#include "MirelNotesCore/Plugins/ComponentNode.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The values the component renderer draws, worked out without any view: item
// and document contexts, progress fractions, table texts, board columns.
namespace ComponentValues {

// A for-each element's context: the page context, then "this", "@index",
// "@first" and "@last", then a dictionary element's own keys, which win.
FrontMatter mergeContext(const FrontMatter& context, const FrontMatterValue& element, qsizetype index,
                         qsizetype total);

// What a for-each walks: the items text as a plain context key first, else the
// text as an expression. None when that value is not a list.
std::optional<FrontMatterValue::Array> forEachSource(const QString& items, const FrontMatter& context);

// A list row's or board card's context: the page context, then "title" as the
// document's title, then the document's front matter on top.
FrontMatter documentContext(const FrontMatter& context, const MarkdownDocument& document);

// A progress bar's position on a scale of 0 to `steps`. The texts are read in
// the C notation, whole; unreadable or non-finite values count as 0 and 100,
// a maximum of 0 or less as 100, and the value is held within [0, maximum],
// so the bar never converts a NaN or an infinity to an integer.
inline constexpr int progressSteps = 1000;
struct ProgressFraction {
    double value = 0;
    double maximum = 100;
    int steps() const;
};
ProgressFraction parseProgress(const QString& value, const QString& maximum);

// A table column's header: its label, else its field capitalised word by word.
QString headerText(const TableConfig::TableColumn& column);
// A table cell: the front-matter value's text, else the document's title for
// the field "title", else empty.
QString cellText(const MarkdownDocument& document, const QString& field);

// Whether a document sits in a board column: its value under `columnField`, as
// text, equals the column name exactly.
bool belongsToColumn(const MarkdownDocument& document, const QString& columnField, const QString& column);
// The documents of one column, in the order given.
QList<MarkdownDocument> columnDocuments(const QList<MarkdownDocument>& documents, const QString& columnField,
                                        const QString& column);

// The texts of a built-in card's chips: the first three elements of a "tags"
// list; none when "tags" is missing or not a list.
inline constexpr qsizetype maxCardChips = 3;
QStringList cardChips(const MarkdownDocument& document);

} // namespace ComponentValues
