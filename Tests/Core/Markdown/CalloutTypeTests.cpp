/*
 * Pins down the callout catalogue: its contents and order, what makes two types equal, and which
 * types a typed query keeps. The catalogue is compared with literal rows first, and the named
 * constants are then compared with the same rows, so the two cannot drift apart. Filter results
 * are reduced to their names, since the full rows are already covered.
 */
#include "MirelNotesCore/Markdown/CalloutType.h"

#include <gtest/gtest.h>

namespace {

// Space-separated, so that a failure prints readable text.
std::string names(const QList<CalloutType>& types)
{
    QStringList result;
    for (const CalloutType& type : types)
        result.append(type.name);
    return result.join(u' ').toStdString();
}

TEST(CalloutType, CatalogueHoldsTheNineTypesInPopUpOrder)
{
    const QList<CalloutType> expected{
        {"NOTE", "pencil.circle.fill", "Information, facts"},
        {"TIP", "lightbulb.fill", "Hints and tips"},
        {"SUCCESS", "checkmark.circle.fill", "Positive outcomes"},
        {"WARNING", "exclamationmark.triangle.fill", "Cautions"},
        {"DANGER", "xmark.circle.fill", "Critical warnings"},
        {"EXAMPLE", "list.bullet", "Examples"},
        {"QUOTE", "quote.bubble.fill", "Quotes and citations"},
        {"ABSTRACT", "doc.text.fill", "Summaries"},
        {"QUESTION", "questionmark.circle.fill", "FAQs, help"},
    };
    // QList equality is sensitive to order, so moving a type within the catalogue fails here as
    // surely as changing its text.
    EXPECT_EQ(CalloutType::all(), expected);
    const QList<CalloutType> constants{
        CalloutType::note(),    CalloutType::tip(),   CalloutType::success(),
        CalloutType::warning(), CalloutType::danger(), CalloutType::example(),
        CalloutType::quote(),   CalloutType::abstract(), CalloutType::question(),
    };
    EXPECT_EQ(constants, expected);
}

TEST(CalloutType, EqualityComparesAllThreeFields)
{
    const CalloutType note = CalloutType::note();
    EXPECT_EQ(note, (CalloutType{"NOTE", "pencil.circle.fill", "Information, facts"}));
    EXPECT_NE(note, (CalloutType{"NOTE", "pencil.circle", "Information, facts"}));
    EXPECT_NE(note, (CalloutType{"NOTE", "pencil.circle.fill", "Information"}));
}

TEST(CalloutType, FilterKeepsTypesWhoseNameStartsWithTheUpperCasedQuery)
{
    struct Case {
        QString query;
        QStringList expected;
    };
    // The result for the empty query, because every name starts with the empty string. The order
    // is that of the catalogue.
    const QStringList everything{"NOTE",    "TIP",   "SUCCESS",  "WARNING", "DANGER",
                                 "EXAMPLE", "QUOTE", "ABSTRACT", "QUESTION"};
    // The upper-cased query is what gets compared: "tı" becomes "TI", a prefix of TIP, while "ß"
    // becomes "SS", which occurs in SUCCESS but starts no name. "N" with a combining accent keeps
    // the accent and so misses NOTE.
    const QList<Case> cases{
        {"", everything},
        {"q", {"QUOTE", "QUESTION"}},
        {"nOtE", {"NOTE"}},
        {"Warn", {"WARNING"}},
        {"NOTES", {}},
        // Prefix only: a name containing the query elsewhere does not match.
        {"ARN", {}},
        {"TE", {}},
        // Icon and description are never searched.
        {"pencil", {}},
        {"Hints", {}},
        // Nothing is trimmed.
        {"note ", {}},
        {" note", {}},
        {"\t", {}},
        // Full upper-casing: "ß" becomes "SS", the long s and the dotless i
        // become plain letters.
        {QString::fromUtf8("ß"), {}},
        {QString::fromUtf8("ſucc"), {"SUCCESS"}},
        {QString::fromUtf8("tı"), {"TIP"}},
        {QString::fromUtf8("é"), {}},
        {QString::fromUtf8("N\u0301"), {}},
    };
    // No name contains a space, so equal joined strings mean equal lists in equal order; an empty
    // list joins to an empty string.
    for (const Case& c : cases)
        EXPECT_EQ(names(CalloutType::filter(c.query)), c.expected.join(u' ').toStdString())
            << c.query.toStdString();
}

} // namespace
