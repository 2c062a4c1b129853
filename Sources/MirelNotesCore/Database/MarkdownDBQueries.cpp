// The query side of MarkdownDB: each call works on one implicitly shared
// copy of the index and builds its own collation.
#include "MarkdownDB.h"

#include "QueryExecution.h"

// The records leave the index in no order to rely on, so any order in the result comes from
// QueryExecution. The primary root goes along as a local path, not as a URL.
QueryResult MarkdownDB::execute(const MarkdownQuery& query) const
{
    return QueryExecution::execute(m_documents.values(), primaryRoot().toLocalFile(), query);
}

// Judges the document handed in without a look at the index, so the document need not be an
// indexed one.
bool MarkdownDB::evaluate(const QueryPredicate& predicate, const MarkdownDocument& document) const
{
    return QueryExecution::evaluate(predicate, document, TextCollation());
}

std::optional<FrontMatterValue> MarkdownDB::resolveField(const QString& field, const MarkdownDocument& document) const
{
    return QueryExecution::resolveField(field, document);
}

std::weak_ordering MarkdownDB::compareDocuments(const MarkdownDocument& a, const MarkdownDocument& b,
                                                const QString& field) const
{
    return QueryExecution::compareDocuments(a, b, field, TextCollation());
}

std::weak_ordering MarkdownDB::compareFMValues(const FrontMatterValue& a, const FrontMatterValue& b) const
{
    return QueryExecution::compareFMValues(a, b, TextCollation());
}

// Unlike the comparisons above, this check takes no collation, so TextCollation has no part in
// what counts as contained.
bool MarkdownDB::containsCheck(const FrontMatterValue& fieldValue, const FrontMatterValue& needle) const
{
    return QueryExecution::containsCheck(fieldValue, needle);
}
