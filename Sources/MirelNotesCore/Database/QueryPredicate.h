#pragma once

#include "MirelNotesCore/Markdown/FrontMatterValue.h"

#include <QList>
#include <QString>

// One condition of a query on one note: a comparison of a field with a value,
// a membership or presence test, or a conjunction or disjunction of further
// predicates, to any depth. A value without identity; equal when the cases
// and all payloads are equal (front-matter value equality: the integer 1 and
// the double 1.0 differ; lists element by element, in order).
class QueryPredicate {
public:
    // The cases in their documented order; two carry a "_" because the plain
    // words are C++ keywords.
    enum class Kind {
        equals,
        notEquals,
        greaterThan,
        lessThan,
        greaterOrEqual,
        lessOrEqual,
        contains,
        isIn,
        exists,
        notExists,
        and_,
        or_,
    };

    // A comparison of the field with the value: one of the first seven cases.
    static QueryPredicate compare(Kind kind, const QString& field, const FrontMatterValue& value);
    static QueryPredicate equals(const QString& field, const FrontMatterValue& value);
    static QueryPredicate notEquals(const QString& field, const FrontMatterValue& value);
    static QueryPredicate greaterThan(const QString& field, const FrontMatterValue& value);
    static QueryPredicate lessThan(const QString& field, const FrontMatterValue& value);
    static QueryPredicate greaterOrEqual(const QString& field, const FrontMatterValue& value);
    static QueryPredicate lessOrEqual(const QString& field, const FrontMatterValue& value);
    static QueryPredicate contains(const QString& field, const FrontMatterValue& value);
    static QueryPredicate isIn(const QString& field, const QList<FrontMatterValue>& values);
    static QueryPredicate exists(const QString& field);
    static QueryPredicate notExists(const QString& field);
    static QueryPredicate allOf(const QList<QueryPredicate>& predicates);
    static QueryPredicate anyOf(const QList<QueryPredicate>& predicates);

    Kind kind() const { return m_kind; }
    // Empty for and_ and or_.
    const QString& field() const { return m_field; }
    // The null value but for the seven comparisons.
    const FrontMatterValue& value() const { return m_value; }
    // isIn's list; empty for every other case.
    const QList<FrontMatterValue>& values() const { return m_values; }
    // The listed predicates of and_ and or_; empty for every other case.
    const QList<QueryPredicate>& predicates() const { return m_predicates; }

    friend bool operator==(const QueryPredicate& a, const QueryPredicate& b);

private:
    QueryPredicate(Kind kind, QString field);

    Kind m_kind;
    QString m_field;
    FrontMatterValue m_value;
    QList<FrontMatterValue> m_values;
    QList<QueryPredicate> m_predicates;
};
