/*
 * Compares sort keys and groupings, treating field names as equal when they are canonically
 * equivalent Unicode text.
 */
#include "MarkdownQuery.h"

#include "TextCollation.h"

bool operator==(const QuerySort& a, const QuerySort& b)
{
    return a.ascending == b.ascending && TextCollation::canonicallyEqual(a.field, b.field);
}

bool operator==(const QueryGrouping& a, const QueryGrouping& b)
{
    return TextCollation::canonicallyEqual(a.field, b.field);
}
