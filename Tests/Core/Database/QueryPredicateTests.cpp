/*
 * Checks that the parts of a query compare as plain values, without running a query on any note.
 * Two predicates are equal when their case, field and payload agree, and nested predicates are
 * compared down through their children. Letter case and number kind count as differences, but the
 * composed and decomposed spellings of a field name do not.
 */
#include "MirelNotesCore/Database/MarkdownQuery.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

FrontMatterValue text(const char* value)
{
    return FrontMatterValue::fromString(QString::fromUtf8(value));
}

// One pair of predicates and whether they should be equal; the name is printed when a row fails.
struct EqualityCase {
    const char* name;
    QueryPredicate a;
    QueryPredicate b;
    bool equal;
};

TEST(QueryPredicateTest, EqualByCaseAndPayload)
{
    const QString status = QStringLiteral("status");
    const FrontMatterValue one = FrontMatterValue::fromInt(1);
    // The value 1 appears as int, double and text, and no two of these are equal. Order inside
    // isIn counts too, so {1, "a"} differs from {"a", 1}. The empty allOf and anyOf have the same
    // lack of children and differ by case alone.
    const std::vector<EqualityCase> cases{
        {"same text", QueryPredicate::equals(status, text("done")), QueryPredicate::equals(status, text("done")), true},
        {"letter case of a text", QueryPredicate::equals(status, text("done")),
         QueryPredicate::equals(status, text("Done")), false},
        {"int against double", QueryPredicate::equals(status, one),
         QueryPredicate::equals(status, FrontMatterValue::fromDouble(1.0)), false},
        {"int against text", QueryPredicate::equals(status, one), QueryPredicate::equals(status, text("1")), false},
        {"other case, same payload", QueryPredicate::equals(status, one), QueryPredicate::notEquals(status, one), false},
        {"other field", QueryPredicate::exists(status), QueryPredicate::exists(QStringLiteral("Status")), false},
        {"composed and decomposed field", QueryPredicate::exists(QStringLiteral("caf\u00e9")),
         QueryPredicate::exists(QStringLiteral("cafe\u0301")), true},
        {"isIn, same order", QueryPredicate::isIn(status, {one, text("a")}), QueryPredicate::isIn(status, {one, text("a")}),
         true},
        {"isIn, other order", QueryPredicate::isIn(status, {one, text("a")}),
         QueryPredicate::isIn(status, {text("a"), one}), false},
        {"empty and, empty or", QueryPredicate::allOf({}), QueryPredicate::anyOf({}), false},
        {"empty and twice", QueryPredicate::allOf({}), QueryPredicate::allOf({}), true},
        {"nested alike", QueryPredicate::anyOf({QueryPredicate::allOf({QueryPredicate::exists(status)})}),
         QueryPredicate::anyOf({QueryPredicate::allOf({QueryPredicate::exists(status)})}), true},
        {"nested apart", QueryPredicate::anyOf({QueryPredicate::allOf({QueryPredicate::exists(status)})}),
         QueryPredicate::anyOf({QueryPredicate::allOf({QueryPredicate::notExists(status)})}), false},
    };
    for (const EqualityCase& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.name;
        // Checked in both directions, so that an equality that depends on which side is on the
        // left would fail.
        EXPECT_EQ(c.b == c.a, c.equal) << c.name;
    }
}

TEST(QueryPredicateTest, SortKeysAndGroupingsCompareByValue)
{
    // The extra parentheses are needed because the preprocessor would split the macro's arguments
    // at the commas inside the braces. The groupings below have one member and no comma, so they
    // do without.
    EXPECT_EQ((QuerySort{QStringLiteral("due"), true}), (QuerySort{QStringLiteral("due"), true}));
    EXPECT_NE((QuerySort{QStringLiteral("due"), true}), (QuerySort{QStringLiteral("due"), false}));
    EXPECT_NE((QuerySort{QStringLiteral("due"), true}), (QuerySort{QStringLiteral("Due"), true}));
    EXPECT_EQ(QueryGrouping{QStringLiteral("status")}, QueryGrouping{QStringLiteral("status")});
    EXPECT_NE(QueryGrouping{QStringLiteral("status")}, QueryGrouping{QStringLiteral("state")});

    MarkdownQuery query;
    // A new query has no folder, grouping or limit, and does not ask for a body scan.
    EXPECT_FALSE(query.source || query.absoluteSource || query.groupBy || query.limit || query.scanBody);
    query.source = QStringLiteral("Projects");
    query.absoluteSource = QStringLiteral("/elsewhere");
    EXPECT_EQ(query.source, QStringLiteral("Projects")); // both kept; execution takes the absolute one
}

} // namespace
