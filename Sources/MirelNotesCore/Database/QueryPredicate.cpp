/*
 * Builds query conditions as values: each factory picks a kind and fills just the payload that
 * goes with it, leaving the other members at their defaults. The seven comparisons pass through
 * compare(), while the list, presence and nesting forms use the private constructor directly.
 * Nothing is tested against a note here.
 */
#include "QueryPredicate.h"

#include "TextCollation.h"

QueryPredicate::QueryPredicate(Kind kind, QString field)
    : m_kind(kind)
    , m_field(std::move(field))
{
}

QueryPredicate QueryPredicate::compare(Kind kind, const QString& field, const FrontMatterValue& value)
{
    // Leans on the order of Kind, where the comparisons come first and end at contains; a case
    // moved or added among them changes what passes. Builds without assertions skip the test, so
    // callers must still pass a comparison.
    Q_ASSERT(kind <= Kind::contains && kind != Kind::isIn);
    QueryPredicate predicate(kind, field);
    predicate.m_value = value;
    return predicate;
}

QueryPredicate QueryPredicate::equals(const QString& field, const FrontMatterValue& value)
{
    return compare(Kind::equals, field, value);
}

QueryPredicate QueryPredicate::notEquals(const QString& field, const FrontMatterValue& value)
{
    return compare(Kind::notEquals, field, value);
}

QueryPredicate QueryPredicate::greaterThan(const QString& field, const FrontMatterValue& value)
{
    return compare(Kind::greaterThan, field, value);
}

QueryPredicate QueryPredicate::lessThan(const QString& field, const FrontMatterValue& value)
{
    return compare(Kind::lessThan, field, value);
}

QueryPredicate QueryPredicate::greaterOrEqual(const QString& field, const FrontMatterValue& value)
{
    return compare(Kind::greaterOrEqual, field, value);
}

QueryPredicate QueryPredicate::lessOrEqual(const QString& field, const FrontMatterValue& value)
{
    return compare(Kind::lessOrEqual, field, value);
}

QueryPredicate QueryPredicate::contains(const QString& field, const FrontMatterValue& value)
{
    return compare(Kind::contains, field, value);
}

QueryPredicate QueryPredicate::isIn(const QString& field, const QList<FrontMatterValue>& values)
{
    QueryPredicate predicate(Kind::isIn, field);
    predicate.m_values = values;
    return predicate;
}

QueryPredicate QueryPredicate::exists(const QString& field)
{
    return QueryPredicate(Kind::exists, field);
}

QueryPredicate QueryPredicate::notExists(const QString& field)
{
    return QueryPredicate(Kind::notExists, field);
}

// An empty list is stored as given, and the order of the predicates is kept.
QueryPredicate QueryPredicate::allOf(const QList<QueryPredicate>& predicates)
{
    QueryPredicate predicate(Kind::and_, QString());
    predicate.m_predicates = predicates;
    return predicate;
}

QueryPredicate QueryPredicate::anyOf(const QList<QueryPredicate>& predicates)
{
    QueryPredicate predicate(Kind::or_, QString());
    predicate.m_predicates = predicates;
    return predicate;
}

bool operator==(const QueryPredicate& a, const QueryPredicate& b)
{
    // Since unused payloads stay at their defaults, comparing all of them works for each kind.
    // Nested predicates recurse through this operator in order, so allOf({p, q}) differs from
    // allOf({q, p}).
    return a.m_kind == b.m_kind && TextCollation::canonicallyEqual(a.m_field, b.m_field) && a.m_value == b.m_value && a.m_values == b.m_values
        && a.m_predicates == b.m_predicates;
}
