#pragma once

#include "MarkdownDocument.h"
#include "QueryPredicate.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// One sort key of a query: a field name resolved as a predicate's field.
struct QuerySort {
    QString field;
    bool ascending = true;

    friend bool operator==(const QuerySort& a, const QuerySort& b);
};

// The field whose value names each document's group.
struct QueryGrouping {
    QString field;

    friend bool operator==(const QueryGrouping& a, const QueryGrouping& b);
};

// A selection over the Markdown index: the folder to look in, the conditions
// every note must meet, the order, the grouping and the largest number of
// notes returned. Assembled as a value from plug-in schemas and page scripts;
// there is no query text.
struct MarkdownQuery {
    // A folder relative to the primary root ("Projects/Active"); empty text is
    // the primary root itself.
    std::optional<QString> source;
    // An absolute folder; when present, `source` is not used.
    std::optional<QString> absoluteSource;
    QList<QueryPredicate> predicates; // all must hold
    QList<QuerySort> sort;            // the first the most significant
    std::optional<QueryGrouping> groupBy;
    std::optional<qint64> limit;
    // Carried with the query; execution does not consult it.
    bool scanBody = false;
};

// The answer to one query.
struct QueryResult {
    struct Group {
        QString key;
        QList<MarkdownDocument> documents;
    };

    QList<MarkdownDocument> documents; // in result order, cut to the limit
    QList<Group> groups;               // in order of first appearance; all matches
    qint64 totalCount = 0;             // the matches before the limit
};
