#pragma once

#include "MarkdownQuery.h"
#include "TextCollation.h"

#include <QList>
#include <QString>

#include <compare>
#include <optional>

// The answer to a query over a list of indexed notes: the folder filter, the
// predicates, a stable sort, the groups and the limit, in that order. Pure
// functions over their arguments; nothing is read from disk. The collation
// is made once per call of execute() (see TextCollation).
namespace QueryExecution {

QueryResult execute(const QList<MarkdownDocument>& documents, const QString& primaryRootPath,
                    const MarkdownQuery& query);

// Whether the predicate holds for the document.
bool evaluate(const QueryPredicate& predicate, const MarkdownDocument& document, const TextCollation& collation);

// The field's value in the document: "title", "modifiedAt", "filename",
// "path" and "body" name the note's own properties (and hide front-matter
// keys of those names); any other name is a dotted path into the front
// matter's dictionaries. None when the document has no such value.
std::optional<FrontMatterValue> resolveField(const QString& field, const MarkdownDocument& document);

// The first document against the second on the field; a document without the
// field orders before one with it.
std::weak_ordering compareDocuments(const MarkdownDocument& a, const MarkdownDocument& b, const QString& field,
                                    const TextCollation& collation);

// Numbers by value (an integer against a double too; a NaN is equivalent to
// anything), booleans false first, dates by time, anything else by the
// localized order of the two text forms.
std::weak_ordering compareFMValues(const FrontMatterValue& a, const FrontMatterValue& b,
                                   const TextCollation& collation);

// A text holds the needle's text ignoring case; an array holds the needle as
// an element (exact value equality); nothing else holds anything.
bool containsCheck(const FrontMatterValue& fieldValue, const FrontMatterValue& needle);

// The path prefix a document's path must begin with (composed form, ending
// in "/"), or none when the query names no folder. A relative source is
// cleaned lexically and kept below the primary root.
std::optional<QString> folderPrefix(const MarkdownQuery& query, const QString& primaryRootPath);

} // namespace QueryExecution
