/*
 * Exercises the functions that turn front matter and documents into what components show: progress
 * fractions, loop and document contexts, list sources, table texts, board columns and card chips.
 * Inputs are built in memory by three small helpers, and most tests walk a table of rows that
 * pairs an input with its expected result. Much of what is fixed here is precedence, that is,
 * which layer wins when a page, a document and a loop element hold the same key.
 */
#include "MirelNotesCore/Plugins/ComponentValues.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

FrontMatterValue valueText(const char* value)
{
    return FrontMatterValue::fromString(QString::fromUtf8(value));
}

FrontMatter valuesDictionary(std::initializer_list<std::pair<const char*, FrontMatterValue>> entries)
{
    FrontMatter result;
    for (const auto& [key, value] : entries)
        result.insert(QString::fromUtf8(key), value);
    return result;
}

// The id is a made-up path derived from the title, so "Alpha" becomes /vault/Alpha.md. Nothing is
// written to disk, and documents with different titles get different ids.
MarkdownDocument valuesDocument(const char* title, const FrontMatter& frontMatter)
{
    MarkdownDocument document;
    document.id = QUrl::fromLocalFile(QStringLiteral("/vault/%1.md").arg(QString::fromUtf8(title)));
    document.title = QString::fromUtf8(title);
    document.frontMatter = frontMatter;
    return document;
}

// One input pair and its expected reading. The steps are thousandths of the maximum, from 0 to
// 1000: 50 of 200 gives 50 / 200 * 1000 = 250.
struct ProgressRow {
    const char* value;
    const char* maximum;
    double expectedValue;
    double expectedMaximum;
    int expectedSteps;
};

TEST(ComponentValues, ProgressIsReadWholeInTheCNotationAndHeldWithinItsMaximum)
{
    // An unreadable value becomes 0, while a maximum that is unreadable, not finite or not above
    // zero becomes 100. The value is then held between 0 and that maximum, so 300 of 200 reads as
    // 200 of 200 with 1000 steps. The order matters: "50" of "0" is measured against the replaced
    // maximum and gives 500, with no division by zero.
    const ProgressRow rows[] = {
        {"50", "200", 50, 200, 250},       // a quarter
        {"abc", "", 0, 100, 0},            // unreadable value and empty maximum
        {" 5", "100", 0, 100, 0},          // leading space
        {"5 ", "100", 0, 100, 0},          // trailing space
        {"5kg", "100", 0, 100, 0},         // trailing text
        {"", "", 0, 100, 0},
        {"+25", "100", 25, 100, 250},
        {"-25", "100", 0, 100, 0},         // below zero
        {"2.5e1", "1e2", 25, 100, 250},
        {"0x10", "0x40", 16, 64, 250},     // hexadecimal
        {"inf", "100", 0, 100, 0},         // non-finite values count as unreadable
        {"nan", "100", 0, 100, 0},
        {"50", "inf", 50, 100, 500},
        {"50", "nan", 50, 100, 500},
        {"1e400", "100", 0, 100, 0},       // overflows to infinity
        {"50", "0", 50, 100, 500},         // a zero maximum counts as 100
        {"50", "-10", 50, 100, 500},
        {"300", "200", 200, 200, 1000},    // above the maximum
        {"1,5", "100", 0, 100, 0},         // no locale's decimal comma
        {"0.5", "1", 0.5, 1, 500},
    };
    for (const ProgressRow& row : rows) {
        const ComponentValues::ProgressFraction fraction =
            ComponentValues::parseProgress(QString::fromUtf8(row.value), QString::fromUtf8(row.maximum));
        // The same three checks serve every row, so the label is what identifies a failing one.
        const std::string label = std::string(row.value) + " of " + row.maximum;
        EXPECT_DOUBLE_EQ(fraction.value, row.expectedValue) << label;
        EXPECT_DOUBLE_EQ(fraction.maximum, row.expectedMaximum) << label;
        EXPECT_EQ(fraction.steps(), row.expectedSteps) << label;
    }
}

TEST(ComponentValues, MergeContextAddsTheLoopKeysAndLetsADictionaryElementWin)
{
    // The page holds both "count" and "this", so the rows can show a page key surviving, being
    // replaced by a loop key and being replaced by the element's own key.
    const FrontMatter page = valuesDictionary({{"count", FrontMatterValue::fromInt(7)}, {"this", valueText("page")}});
    struct Row {
        FrontMatterValue element;
        qsizetype index;
        qsizetype total;
        FrontMatter expected;
    };
    // This element brings its own "@index" and "count", which collide with a loop key and a page
    // key.
    const FrontMatterValue dictionary = FrontMatterValue::fromDict(
        valuesDictionary({{"name", valueText("x")}, {"@index", valueText("own")}, {"count", FrontMatterValue::fromInt(1)}}));
    // The layers go page, then loop keys, then the entries of a dictionary element, with later
    // ones winning. In the third row index 2 of 3 sets "@last" because 2 is the final position,
    // yet "@index" stays "own" and "count" becomes 1, both from the element. "this" is the whole
    // dictionary there, but the fourth row's element has a "this" of its own and keeps it.
    const Row rows[] = {
        {valueText("a"), 0, 1,
         valuesDictionary({{"count", FrontMatterValue::fromInt(7)}, {"this", valueText("a")}, {"@index", FrontMatterValue::fromInt(0)},
                       {"@first", FrontMatterValue::fromBool(true)}, {"@last", FrontMatterValue::fromBool(true)}})},
        {FrontMatterValue::fromInt(5), 1, 3,
         valuesDictionary({{"count", FrontMatterValue::fromInt(7)}, {"this", FrontMatterValue::fromInt(5)},
                       {"@index", FrontMatterValue::fromInt(1)}, {"@first", FrontMatterValue::fromBool(false)},
                       {"@last", FrontMatterValue::fromBool(false)}})},
        {dictionary, 2, 3,
         valuesDictionary({{"count", FrontMatterValue::fromInt(1)}, {"this", dictionary}, {"@index", valueText("own")},
                       {"@first", FrontMatterValue::fromBool(false)}, {"@last", FrontMatterValue::fromBool(true)},
                       {"name", valueText("x")}})},
        {FrontMatterValue::fromDict(valuesDictionary({{"this", valueText("mine")}, {"@first", valueText("no")}, {"@last", valueText("no")}})), 0, 2,
         valuesDictionary({{"count", FrontMatterValue::fromInt(7)}, {"this", valueText("mine")}, {"@index", FrontMatterValue::fromInt(0)},
                       {"@first", valueText("no")}, {"@last", valueText("no")}})},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ComponentValues::mergeContext(page, row.element, row.index, row.total), row.expected)
            << row.element.asString().toStdString();
}

TEST(ComponentValues, ForEachReadsAPlainKeyFirstThenAnExpression)
{
    // The key "tags.0" exists as such and holds text, while "tags" is a real list. The two
    // readings of "tags.0" can thus be told apart.
    const FrontMatterValue list = FrontMatterValue::fromArray({valueText("a"), valueText("b")});
    const FrontMatter context = valuesDictionary({{"items", list},
                                              {"name", valueText("plain")},
                                              {"tags", FrontMatterValue::fromArray({valueText("t")})},
                                              {"tags.0", valueText("not a list")}});
    EXPECT_EQ(ComponentValues::forEachSource(QStringLiteral("items"), context), list.arrayValue());
    EXPECT_EQ(ComponentValues::forEachSource(QStringLiteral("name"), context), std::nullopt) << "a key holding text";
    EXPECT_EQ(ComponentValues::forEachSource(QStringLiteral("tags.0"), context), std::nullopt)
        << "the key wins even where the text reads as an expression";
    // A source that yields no list gives nullopt rather than an empty list, so callers can tell
    // "no list" from "a list without items".
    EXPECT_EQ(ComponentValues::forEachSource(QStringLiteral("missing"), context), std::nullopt);
    EXPECT_EQ(ComponentValues::forEachSource(QString(), FrontMatter()), std::nullopt);
}

TEST(ComponentValues, ForEachFallsBackToTheExpressionsValue)
{
    const FrontMatterValue list = FrontMatterValue::fromArray({valueText("x")});
    // No key is called "project.tasks", so the plain lookup misses and the expression has to go
    // through the nested dictionary.
    const FrontMatter context = valuesDictionary({{"project", FrontMatterValue::fromDict(valuesDictionary({{"tasks", list}}))}});
    EXPECT_EQ(ComponentValues::forEachSource(QStringLiteral("project.tasks"), context), list.arrayValue());
}

TEST(ComponentValues, ADocumentsContextPutsItsFrontMatterOverTheTitleOverThePage)
{
    // "count" and "title" compete with the document, whereas "plugin_name" exists only on the page
    // and must come through untouched.
    const FrontMatter page = valuesDictionary({{"count", FrontMatterValue::fromInt(3)}, {"title", valueText("Page")},
                                           {"plugin_name", valueText("Acme")}});
    // This front matter has no title, so the document's own title "Alpha" replaces the page's
    // "Page".
    const MarkdownDocument plain = valuesDocument("Alpha", valuesDictionary({{"count", valueText("mine")}}));
    EXPECT_EQ(ComponentValues::documentContext(page, plain),
              valuesDictionary({{"count", valueText("mine")}, {"title", valueText("Alpha")}, {"plugin_name", valueText("Acme")}}));
    // A title in the front matter beats the document's title "Beta", and it keeps its type: the
    // result holds the integer 9, not text.
    const MarkdownDocument titled = valuesDocument("Beta", valuesDictionary({{"title", FrontMatterValue::fromInt(9)}}));
    EXPECT_EQ(ComponentValues::documentContext(page, titled),
              valuesDictionary({{"count", FrontMatterValue::fromInt(3)}, {"title", FrontMatterValue::fromInt(9)},
                            {"plugin_name", valueText("Acme")}}));
}

TEST(ComponentValues, HeadersAndCellsShowTextForEveryValueKind)
{
    using Column = TableConfig::TableColumn;
    // Without a label, the header is made from the field name by raising the first letter of each
    // word and lowering the rest. That is why "STATUS" turns into "Status", while the label
    // "when?" further down is shown exactly as given.
    EXPECT_EQ(ComponentValues::headerText(Column{QStringLiteral("due date"), std::nullopt, {}, std::nullopt}),
              QStringLiteral("Due Date"));
    EXPECT_EQ(ComponentValues::headerText(Column{QStringLiteral("STATUS"), std::nullopt, {}, std::nullopt}),
              QStringLiteral("Status"));
    EXPECT_EQ(ComponentValues::headerText(Column{QStringLiteral("due"), QStringLiteral("when?"), {}, std::nullopt}),
              QStringLiteral("when?"));

    // One field for each kind of value: text, integer, double, flag, list and null.
    const MarkdownDocument document = valuesDocument(
        "Alpha", valuesDictionary({{"s", valueText("todo")}, {"i", FrontMatterValue::fromInt(3)},
                               {"d", FrontMatterValue::fromDouble(2.5)}, {"b", FrontMatterValue::fromBool(true)},
                               {"a", FrontMatterValue::fromArray({valueText("x"), FrontMatterValue::fromInt(1)})},
                               {"n", FrontMatterValue()}}));
    // A null value and a missing field both show as empty text, but a missing "title" falls back
    // to the document's title. The expected list text comes from asString itself, so the row ties
    // the cell to that function without fixing the list format.
    const std::pair<const char*, QString> rows[] = {
        {"s", QStringLiteral("todo")}, {"i", QStringLiteral("3")},      {"d", QStringLiteral("2.5")},
        {"b", QStringLiteral("true")}, {"a", FrontMatterValue::fromArray({valueText("x"), FrontMatterValue::fromInt(1)}).asString()},
        {"n", QString()},              {"missing", QString()},          {"title", QStringLiteral("Alpha")},
    };
    for (const auto& [field, expected] : rows)
        EXPECT_EQ(ComponentValues::cellText(document, QString::fromUtf8(field)), expected) << field;
    EXPECT_EQ(ComponentValues::cellText(valuesDocument("Alpha", valuesDictionary({{"title", valueText("Own")}})), QStringLiteral("title")),
              QStringLiteral("Own"));
}

TEST(ComponentValues, BoardColumnsMatchTheFieldsTextExactly)
{
    const QList<MarkdownDocument> documents{
        valuesDocument("lower", valuesDictionary({{"status", valueText("todo")}})),
        valuesDocument("upper", valuesDictionary({{"status", valueText("Todo")}})),
        valuesDocument("spaced", valuesDictionary({{"status", valueText("todo ")}})),
        valuesDocument("none", FrontMatter()),
        valuesDocument("number", valuesDictionary({{"status", FrontMatterValue::fromInt(2)}})),
        valuesDocument("flag", valuesDictionary({{"status", FrontMatterValue::fromBool(true)}})),
        valuesDocument("second", valuesDictionary({{"status", valueText("todo")}})),
    };
    const std::pair<const char*, QStringList> rows[] = {
        {"todo", {QStringLiteral("lower"), QStringLiteral("second")}},
        {"Todo", {QStringLiteral("upper")}},
        {"2", {QStringLiteral("number")}},
        {"true", {QStringLiteral("flag")}},
        {"done", {}},
    };
    // The titles are compared as a list, so the order counts too: "lower" comes before "second",
    // as in the input.
    for (const auto& [column, expected] : rows) {
        QStringList titles;
        for (const MarkdownDocument& document :
             ComponentValues::columnDocuments(documents, QStringLiteral("status"), QString::fromUtf8(column)))
            titles.append(document.title);
        EXPECT_EQ(titles, expected) << column;
    }
    EXPECT_FALSE(ComponentValues::belongsToColumn(documents[3], QStringLiteral("status"), QString()))
        << "a missing key is in no column, not the empty one";
}

TEST(ComponentValues, ACardShowsAtMostThreeChipsOfATagList)
{
    // Five entries of mixed kinds show both the cut after the third and the turning of 2 and true
    // into text.
    const FrontMatterValue five = FrontMatterValue::fromArray(
        {valueText("a"), FrontMatterValue::fromInt(2), FrontMatterValue::fromBool(true), valueText("d"), valueText("e")});
    // Only a real list gives chips. The text "a, b" is not split at its comma, and a card without
    // tags simply has none.
    const std::pair<FrontMatter, QStringList> rows[] = {
        {valuesDictionary({{"tags", five}}), {QStringLiteral("a"), QStringLiteral("2"), QStringLiteral("true")}},
        {valuesDictionary({{"tags", FrontMatterValue::fromArray({valueText("only")})}}), {QStringLiteral("only")}},
        {valuesDictionary({{"tags", valueText("a, b")}}), {}},
        {FrontMatter(), {}},
    };
    for (const auto& [frontMatter, expected] : rows)
        EXPECT_EQ(ComponentValues::cardChips(valuesDocument("card", frontMatter)), expected);
}

} // namespace
