/*
 * Pins down how template text becomes output, from whole renders down to the single stages.
 * TemplateEngine::parse turns text into a tree of text, placeholder and block nodes, using the tag
 * matching that parseBlock exposes, and renderNodes walks that tree with a context of keys, a
 * clock and a step budget. Placeholders are evaluated as expressions and then passed through
 * filters, which applyFilter also offers on their own. Tables of cases cover ordinary and
 * malformed input, and the last tests check that nesting depth and render work stay bounded.
 */
#include "ExpressionTestValues.h"

#include "MirelNotesCore/Database/TemplateEngine.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using namespace ExpressionTest;
using TemplateEngine::BlockScan;
using TemplateEngine::TemplateNode;
using NodeKind = TemplateNode::Kind;

// One row of a table: the template, the keys it can see and the exact output. An empty context
// stands for a template whose keys are all missing.
struct RenderCase {
    const char* text;
    FrontMatter context;
    const char* expected;
};

// Uses EXPECT, so one wrong row does not hide the rows after it, and the template is printed
// because rows have no names.
void checkRenders(const std::vector<RenderCase>& cases)
{
    for (const RenderCase& c : cases) {
        EXPECT_EQ(TemplateEngine::render(QString::fromUtf8(c.text), c.context).toStdString(), c.expected)
            << "template: " << c.text;
    }
}

const QDateTime due(QDate(2024, 3, 5), QTime(9, 30)); // local wall clock

TEST(TemplateEngine, RendersTheDocumentedCases)
{
    // Inside a loop the entries of a dictionary element can be used as keys, so {{name}} needs no
    // prefix. With two people, @last is false and then true, which gives "A, " and then "B.".
    const FrontMatter people = context({{"people", array({dict({{"name", str("A")}}), dict({{"name", str("B")}})})}});
    // Some rows look odd but are the rule. Division gives a real, so 6 / 3 prints "2.0".
    // "due-date" is read as a subtraction: a key of that name is not found, while due 5 and date 2
    // give 3. "||" yields the operand itself, "or" yields true. A loop has no else branch, so
    // {{else}} in it is an empty placeholder and both texts appear on each pass: "xnone" twice. A
    // bare {{#if}} opens no block, so its body shows without a condition.
    checkRenders({
        {"Hello {{name}}!", context({{"name", str("Ann")}}), "Hello Ann!"},
        {"Hello {{name}}!", {}, "Hello !"},
        {"{{ price * qty }}", context({{"price", integer(2)}, {"qty", integer(3)}}), "6"},
        {"{{ price * qty }}", context({{"price", real(2.5)}, {"qty", integer(3)}}), "7.5"},
        {"{{ 6 / 3 }}", {}, "2.0"},
        {"{{title | upper}}", context({{"title", str("Plan")}}), "PLAN"},
        {"{{title | truncate 3}}", context({{"title", str("Plan")}}), "Pla..."},
        {"{{title | truncate 10}}", context({{"title", str("Plan")}}), "Plan"},
        {"{{tags | join \", \"}}", context({{"tags", array({str("a"), str("b")})}}), "a, b"},
        {"{{tags}}", context({{"tags", array({str("a"), str("b")})}}), "[a, b]"},
        {"{{missing | default \"none\"}}", {}, "none"},
        {"{{empty | default \"none\"}}", context({{"empty", str("")}}), "none"},
        {"{{due | format \"yyyy-MM-dd\"}}", context({{"due", date(due)}}), "2024-03-05"},
        {"{{#if done}}Yes{{else}}No{{/if}}", context({{"done", flag(true)}}), "Yes"},
        {"{{#if done}}Yes{{else}}No{{/if}}", context({{"done", flag(false)}}), "No"},
        {"{{#if done}}Yes{{else}}No{{/if}}", {}, "No"},
        {"{{#unless done}}open{{/unless}}", context({{"done", flag(false)}}), "open"},
        {"{{#unless done}}open{{/unless}}", context({{"done", integer(0)}}), "open"},
        {"{{#unless done}}open{{/unless}}", context({{"done", str("")}}), "open"},
        {"{{#unless done}}open{{/unless}}", context({{"done", null()}}), "open"},
        {"{{#unless done}}open{{/unless}}", {}, "open"},
        {"{{#unless done}}open{{/unless}}", context({{"done", flag(true)}}), ""},
        {"{{#each items}}{{@index}}:{{this}};{{/each}}", context({{"items", array({str("x"), str("y")})}}), "0:x;1:y;"},
        {"{{#each items}}{{@index}}:{{this}};{{/each}}", context({{"items", array({})}}), ""},
        {"{{#each items}}{{@index}}:{{this}};{{/each}}", context({{"items", str("xy")}}), ""},
        {"{{#each people}}{{name}}{{#if @last}}.{{else}}, {{/if}}{{/each}}", people, "A, B."},
        {"{{#each xs}}x{{else}}none{{/each}}", context({{"xs", array({integer(1), integer(2)})}}), "xnonexnone"},
        {"{{#if a}}{{#if b}}x{{/if}}y{{/if}}", context({{"a", flag(true)}, {"b", flag(false)}}), "y"},
        {"{{#if a}}body", context({{"a", flag(true)}}), "body"},
        {"{{#if a}}body", {}, ""},
        {"{{#if}}x{{/if}}", {}, "x"},
        {"Total: {{sum", {}, "Total: {{sum"},
        {"{{due-date}}", context({{"due-date", str("key")}}), ""},
        {"{{due-date}}", context({{"due", integer(5)}, {"date", integer(2)}}), "3"},
        {"{{a || b}}", context({{"a", str("A")}, {"b", str("B")}}), "A"},
        {"{{a or b}}", context({{"a", str("A")}}), "true"},
        {"{{ count(tags) }}", context({{"tags", array({str("a"), str("b")})}}), "2"},
        {"{{ tags | count }}", context({{"tags", array({str("a"), str("b")})}}), "2"},
    });
}

TEST(TemplateEngine, PlaceholdersAndTheirText)
{
    // A placeholder runs from the first "{{" to the next "}}". In "{{{n}}}" the extra opening
    // brace is swallowed and the last "}" stays as text, giving "1}". Without a closing pair the
    // text is kept as written, and a stray "}}" is plain text. A "|" inside quotes belongs to the
    // argument and does not start another filter. Block tags with no block around them render as
    // nothing.
    checkRenders({
        {"", {}, ""},
        {"plain\ntext", {}, "plain\ntext"},
        {"{{}}", {}, ""},
        {"a{{ }}b", {}, "ab"},
        {"{{ | }}", {}, ""},
        {"{{|}}", {}, ""},
        // A leading "|" is dropped with its empty piece (the inside is trimmed
        // first): the filter text becomes the expression.
        {"{{| upper}}", context({{"upper", str("u")}}), "u"},
        {"{{ | upper}}", context({{"upper", str("u")}}), "u"},
        {"{{ name |}}", context({{"name", str("n")}}), "n"},
        {"{{\tname\t|\tupper\t}}", context({{"name", str("n")}}), "N"},
        {"{{name | default 'a|b'}}", {}, "a|b"},
        {"{{n}}{{n}}", context({{"n", integer(1)}}), "11"},
        {"{{{n}}}", context({{"n", integer(1)}}), "1}"},
        {"}}{{n}}", context({{"n", integer(1)}}), "}}1"},
        {"{{n}", context({{"n", integer(1)}}), "{{n}"},
        {"{{a}} {{b", context({{"a", integer(1)}}), "1 {{b"},
        {"{{else}}", {}, ""},
        {"{{/if}}", {}, ""},
        {"{{x}}", context({{"x", null()}}), ""},
        {"{{x}}", context({{"x", flag(false)}}), "false"},
        {"{{x}}", context({{"x", real(2)}}), "2.0"},
        {"{{x}}", context({{"x", date(QDateTime(QDate(2024, 1, 5), QTime(9, 30), Qt::UTC))}}), "2024-01-05T09:30:00Z"},
        {"{{ a.b }}", context({{"a", dict({{"b", str("deep")}})}}), "deep"},
        // Text that does not parse is looked up as a whole key.
        {"{{not}}", context({{"not", str("N")}}), "N"},
        {"{{ 1 + }}", context({{"1 +", str("P")}}), "P"},
        {"{{?}}", {}, ""},
        // The inside is trimmed of blanks only: a line break stays and is white space to the tokenizer.
        {"{{\nname\n}}", context({{"name", str("n")}}), "n"},
    });
}

TEST(TemplateEngine, BlocksAndLoops)
{
    // The second row has no items, so the same nested template also shows an inner loop that runs
    // zero times.
    const FrontMatterValue rows = array({dict({{"name", str("A")}, {"items", array({integer(1), integer(2)})}}),
                                         dict({{"name", str("B")}, {"items", array({})}})});
    // Only the first {{else}} splits an if: with a missing, "1{{else}}2{{else}}3" gives "23", the
    // second one being an empty placeholder. An if that is never closed takes the rest of the text
    // as its body and does not split at all, so the result is "xy" or nothing. Tags must match
    // exactly: "{{/if }}" closes nothing, and "{{#If a}}" is an ordinary placeholder, so its text
    // shows even when a is false.
    checkRenders({
        {"{{#if a}}1{{else}}2{{else}}3{{/if}}", {}, "23"},
        {"{{#if a}}1{{else}}2{{else}}3{{/if}}", context({{"a", flag(true)}}), "1"},
        {"{{#if a}}{{#if b}}1{{else}}2{{/if}}{{else}}3{{/if}}", context({{"a", flag(true)}}), "2"},
        {"{{#if a}}{{#if b}}1{{else}}2{{/if}}{{else}}3{{/if}}", {}, "3"},
        {"{{#if a}}x{{else}}y", {}, ""},
        {"{{#if a}}x{{else}}y", context({{"a", flag(true)}}), "xy"},
        {"{{#unless a}}x{{else}}y{{/unless}}", {}, "xy"},
        {"{{#unless a}}{{#unless b}}x{{/unless}}y{{/unless}}z", {}, "xyz"},
        {"{{#if a > 1}}big{{/if}}", context({{"a", integer(2)}}), "big"},
        {"{{#if  a }}x{{/if}}", context({{"a", flag(true)}}), "x"},
        {"{{#if a}}x{{/if }}y", context({{"a", flag(true)}}), "xy"},
        {"{{#if a}}x{{/if }}y", {}, ""},
        {"{{#If a}}x{{/If}}", context({{"a", flag(false)}}), "x"},
        {"{{#each rows}}{{name}}({{#each items}}{{this}}{{#unless @last}},{{/unless}}{{/each}}){{/each}}",
         context({{"rows", rows}}), "A(1,2)B()"},
        // Inner loop keys hide the outer ones; an outer key the inner context lacks stays.
        {"{{#each rows}}{{#each items}}{{name}}{{@index}}{{/each}}{{/each}}", context({{"rows", rows}}), "A0A1"},
        {"{{#each xs}}{{@first}}{{@last}}{{/each}}", context({{"xs", array({integer(1), integer(2), integer(3)})}}),
         "truefalsefalsefalsefalsetrue"},
        {"{{#each xs}}{{this.k}}{{k}}{{/each}}", context({{"xs", array({dict({{"k", str("v")}})})}, {"k", str("outer")}}), "vv"},
        {"{{#each xs}}{{this}}{{/each}}", context({{"xs", dict({{"a", integer(1)}})}}), ""},
        {"{{#each xs}}[{{this}}]{{/each}}", context({{"xs", array({null(), array({})})}}), "[][[]]"},
        // Element entries override earlier keys, "this" included.
        {"{{#each xs}}{{this}}{{@index}}{{/each}}", context({{"xs", array({dict({{"this", str("T")}, {"@index", str("I")}})})}}), "TI"},
    });
}

TEST(TemplateEngine, FiltersOnEveryKind)
{
    const QDateTime instant(QDate(2024, 1, 5), QTime(9, 30), Qt::UTC);
    // Each row applies one filter, with its argument in the same string, straight to a value,
    // without a template around it. The result is text whatever the kind of the value.
    const struct {
        FrontMatterValue value;
        const char* filter;
        // Rules the rows fix: default replaces null and the empty string, but not 0, false or an
        // empty array. Truncate and count work on characters as a reader sees them, so "e" with a
        // combining accent or a joined emoji counts as one. Truncate adds "..." only when it cuts
        // something: "Plan" at 3 gives "Pla...", at 4 stays "Plan". A negative, fractional,
        // missing or too large length leaves the text alone. Capitalize starts a new word after a
        // blank or tab, not after a hyphen. Unknown filter names, wrong case included, change
        // nothing.
        const char* expected;
    } cases[] = {
        {str("stra\u00DFe"), "upper", "STRASSE"},
        {str("MiXed"), "uppercase", "MIXED"},
        {integer(5), "upper", "5"},
        {flag(true), "upper", "TRUE"},
        {null(), "upper", ""},
        {str("\u00C9COLE"), "lower", "\u00E9cole"},
        {array({str("A")}), "lowercase", "[a]"},
        {str("my NOTES\tre-do  x"), "capitalize", "My Notes\tRe-do  X"},
        {str("\u00DFa"), "capitalize", "SSa"},
        {flag(false), "capitalize", "False"},
        {array({str("a"), integer(1), null()}), "join", "a, 1, "},
        {array({str("a"), integer(1)}), "join \" - \"", "a - 1"},
        {array({str("a"), integer(1)}), "join ''", "a1"},
        {str("abc"), "join \"-\"", "abc"},
        {integer(3), "join", "3"},
        {null(), "default", ""},
        {null(), "default 'x y'", "x y"},
        {str(""), "default x", "x"},
        {integer(0), "default x", "0"},
        {flag(false), "default x", "false"},
        {array({}), "default x", "[]"},
        {date(instant), "format \"d MMM yyyy\"", "5 Jan 2024"},
        {date(instant), "format", "2024-01-05T09:30:00Z"},
        {str("2024-01-05"), "format \"yyyy\"", "2024-01-05"},
        {integer(7), "format '%d'", "7"},
        {str("Plan"), "truncate 3", "Pla..."},
        {str("Plan"), "truncate 4", "Plan"},
        {str("Plan"), "truncate 0", "..."},
        {str("Plan"), "truncate +2", "Pl..."},
        {str("Plan"), "truncate -1", "Plan"},
        {str("Plan"), "truncate x", "Plan"},
        {str("Plan"), "truncate", "Plan"},
        {str("Plan"), "truncate 2.5", "Plan"},
        {str("Plan"), "truncate '2'", "Pl..."},
        {str("Plan"), "truncate 99999999999999999999", "Plan"},
        {str("Plan"), "truncate 9223372036854775807", "Plan"},
        {integer(123456), "truncate 2", "12..."},
        {str("e\u0301e\u0301e\u0301"), "truncate 2", "e\u0301e\u0301..."},
        {str("\U0001F44D\U0001F3FD\U0001F44D\U0001F3FD"), "truncate 1", "\U0001F44D\U0001F3FD..."},
        {str("\U0001F468\u200D\U0001F469\u200D\U0001F467!"), "truncate 1", "\U0001F468\u200D\U0001F469\u200D\U0001F467..."},
        {array({str("a"), str("b")}), "count", "2"},
        {str("h\u00E9llo"), "count", "5"},
        {str("he\u0301llo"), "count", "5"},
        {str("\U0001F44D\U0001F3FD"), "count", "1"},
        {integer(12345), "count", "5"},
        {null(), "count", "0"},
        {dict({{"a", integer(1)}}), "count", "6"},
        {str("x"), "unknown arg", "x"},
        {str("x"), "Upper", "x"},
        {integer(5), "nothing", "5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TemplateEngine::applyFilter(QString::fromUtf8(c.filter), c.value).toStdString(), c.expected)
            << describe(c.value) << " | " << c.filter;
    }
}

// Where filter and function meet a value both accept, they agree; the
// documented differences show on the other kinds.
TEST(TemplateEngine, FiltersAgainstTheFunctions)
{
    // Covers strings, numbers, a flag, both containers and null. There is no date among them, so
    // the format check further down compares only values that pass through unformatted.
    const FrontMatterValue values[] = {str("Mixed \u00DF"), str(""), integer(12), real(2.5), flag(true),
                                       array({str("a"), str("b")}), dict({{"k", str("v")}}), null()};
    for (const FrontMatterValue& value : values) {
        // The function reads the value through the key v while the filter receives it directly, so
        // both sides work on the same value.
        const FrontMatter dictionary = context({{"v", value}});
        const auto viaFunction = [&](const char* text) {
            return TemplateEngine::evaluateExpression(QString::fromUtf8(text), dictionary);
        };
        const auto viaFilter = [&](const char* filter) { return TemplateEngine::applyFilter(QString::fromUtf8(filter), value); };
        const bool isString = value.kind() == FrontMatterValue::Kind::string;
        const bool isArray = value.kind() == FrontMatterValue::Kind::array;
        // The function accepts only strings and answers null for other kinds. The filter first
        // turns the value into text, so a flag becomes "TRUE".
        if (isString) {
            EXPECT_EQ(viaFilter("upper"), viaFunction("upper(v)").asString());
            EXPECT_EQ(viaFilter("lower"), viaFunction("lower(v)").asString());
        } else {
            EXPECT_TRUE(viaFunction("upper(v)").isNull()) << describe(value);
            EXPECT_EQ(viaFilter("upper"), value.asString().toUpper());
        }
        // For other kinds the function answers the integer 0, while the filter counts the
        // characters of the value's text: 12 would give 2. The two are therefore compared only for
        // strings and arrays.
        if (isString || isArray) {
            EXPECT_EQ(viaFilter("count"), viaFunction("count(v)").asString()) << describe(value);
        } else {
            EXPECT_TRUE(viaFunction("count(v)").isSame(integer(0))) << describe(value);
        }
        EXPECT_EQ(viaFilter("join \"+\""), isArray ? viaFunction("join(v, '+')").asString() : value.asString());
        // The empty string has to be left out because the two disagree on it, as the last two
        // checks show: the filter replaces it with "d", the function keeps it. The kind is tested
        // first so that stringValue() is dereferenced only for a string.
        if (!value.isNull() && !(isString && value.stringValue()->isEmpty())) {
            EXPECT_EQ(viaFilter("default 'd'"), viaFunction("default(v, 'd')").asString()) << describe(value);
        }
        EXPECT_EQ(viaFilter("format 'yyyy'"), viaFunction("format(v, 'yyyy')").asString()) << describe(value);
    }
    // The documented differences.
    EXPECT_EQ(TemplateEngine::applyFilter(u"default 'd'", str("")), QStringLiteral("d"));
    EXPECT_TRUE(TemplateEngine::evaluateExpression(QStringLiteral("default('', 'd')"), {}).isSame(str("")));
}

TEST(TemplateEngine, ParsedNodes)
{
    // Text and placeholder nodes have no children, so both child lists are null. The placeholder
    // keeps its trimmed inside unparsed, filters included.
    const auto text = [](const char* t) { return TemplateNode{NodeKind::text, QString::fromUtf8(t), nullptr, nullptr}; };
    const auto slot = [](const char* t) {
        return TemplateNode{NodeKind::interpolation, QString::fromUtf8(t), nullptr, nullptr};
    };
    // Child lists are shared and constant. A branch that is absent is a null pointer, which
    // differs from a list with no nodes.
    const auto list = [](std::initializer_list<TemplateNode> nodes) {
        return std::make_shared<const TemplateNode::List>(nodes);
    };
    // The node fields are kind, text, body and else branch. Only a closed conditional gets an else
    // branch: in unless, in each and in an unclosed if, {{else}} stays in the body as a
    // placeholder. The inside is trimmed before the tag is recognised, so "{{ #if a }}" opens a
    // block, but a tab after "#if" does not count as the separating space. An unclosed "{{"
    // becomes a text node of its own, not joined to the text before it.
    const struct {
        const char* text;
        TemplateNode::List expected;
    } cases[] = {
        {"a{{ b | upper }}c", {text("a"), slot("b | upper"), text("c")}},
        {"{{#if x }}1{{else}}2{{else}}3{{/if}}tail",
         {TemplateNode{NodeKind::conditional, QStringLiteral("x"), list({text("1")}), list({text("2"), slot("else"), text("3")})},
          text("tail")}},
        {"{{#if x}}1{{/if}}", {TemplateNode{NodeKind::conditional, QStringLiteral("x"), list({text("1")}), nullptr}}},
        {"{{#unless x}}1{{else}}2{{/unless}}",
         {TemplateNode{NodeKind::unless, QStringLiteral("x"), list({text("1"), slot("else"), text("2")}), nullptr}}},
        {"{{#each x}}{{else}}{{/each}}", {TemplateNode{NodeKind::loop, QStringLiteral("x"), list({slot("else")}), nullptr}}},
        {"{{#if x}}1{{else}}2", {TemplateNode{NodeKind::conditional, QStringLiteral("x"), list({text("1"), slot("else"), text("2")}), nullptr}}},
        {"{{#if}}{{#each}}{{/each}}", {slot("#if"), slot("#each"), slot("/each")}},
        {"{{#ifx a}}", {slot("#ifx a")}},
        {"{{ #if a }}b{{/if}}", {TemplateNode{NodeKind::conditional, QStringLiteral("a"), list({text("b")}), nullptr}}},
        {"{{#if\ta}}", {slot("#if\ta")}},
        {"x {{ y", {text("x "), text("{{ y")}},
    };
    // The expected trees allocate their own child lists, so this comparison has to look at the
    // contents of the lists and not at their addresses.
    for (const auto& c : cases)
        EXPECT_TRUE(TemplateEngine::parse(QString::fromUtf8(c.text)) == c.expected) << c.text;
}

TEST(TemplateEngine, BlockScanning)
{
    // The scan starts inside a block that is already open. The expected numbers are where the body
    // ends, where this block's first {{else}} begins, and where the text after the closing tag
    // starts. In "a{{else}}b{{/if}}" the else begins at 1, the closing tag at 10, and its 7
    // characters end at 17. Nested blocks of the same tag are skipped along with their else, but
    // other tags are not tracked. Without a closing tag both ends are the text length and the else
    // is dropped.
    const struct {
        const char* text;
        const char* tag;
        BlockScan expected;
    } cases[] = {
        {"x{{/if}}rest", "if", {1, std::nullopt, 8}},
        {"a{{else}}b{{/if}}", "if", {10, 1, 17}},
        {"{{#if y}}{{else}}{{/if}}{{else}}{{/if}}", "if", {32, 24, 39}},
        {"{{#if}}{{/if}}{{/if}}", "if", {14, std::nullopt, 21}},
        {"{{#each y}}{{/if}}{{/each}}", "if", {11, std::nullopt, 18}},
        {"{{else}}{{else}}{{/if}}", "if", {16, 0, 23}},
        {"no end {{else}}", "if", {15, std::nullopt, 15}},
        {"{{# if}}{{/if}}", "if", {8, std::nullopt, 15}},
        {"{{{/if}}", "if", {1, std::nullopt, 8}},
        {"", "each", {0, std::nullopt, 0}},
    };
    for (const auto& c : cases) {
        const BlockScan actual = TemplateEngine::parseBlock(QString::fromUtf8(c.text), QString::fromUtf8(c.tag));
        EXPECT_EQ(actual, c.expected) << c.text << " gave " << actual.bodyEnd << " " << actual.elseAt.value_or(-1) << " "
                                      << actual.restStart;
    }
}

TEST(TemplateEngine, ExpressionsAndConditions)
{
    // Two keys clash with the syntax on purpose. "a-b" parses as a subtraction of missing values
    // and gives null although the key exists. "not" alone does not parse, so it is looked up as a
    // whole key.
    const FrontMatter dictionary = context({{"n", integer(3)}, {"a-b", str("dash")}, {"not", str("kw")}});
    EXPECT_TRUE(TemplateEngine::evaluateExpression(QStringLiteral("n * 2"), dictionary).isSame(integer(6)));
    EXPECT_TRUE(TemplateEngine::evaluateExpression(QStringLiteral("a-b"), dictionary).isNull());
    EXPECT_TRUE(TemplateEngine::evaluateExpression(QStringLiteral("not"), dictionary).isSame(str("kw")));
    EXPECT_TRUE(TemplateEngine::evaluateExpression(QStringLiteral("?"), dictionary).isNull());
    EXPECT_TRUE(TemplateEngine::evaluateExpression(QString(), dictionary).isNull());
    EXPECT_TRUE(TemplateEngine::evaluateCondition(QStringLiteral("n > 2"), dictionary));
    EXPECT_FALSE(TemplateEngine::evaluateCondition(QStringLiteral("n > 3"), dictionary));
    EXPECT_TRUE(TemplateEngine::evaluateCondition(QStringLiteral("not"), dictionary));
    EXPECT_FALSE(TemplateEngine::evaluateCondition(QStringLiteral("missing"), dictionary));
    // NaN counts as true, unlike the integer 0, and an array without elements counts as false.
    EXPECT_TRUE(TemplateEngine::isTruthy(real(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_FALSE(TemplateEngine::isTruthy(array({})));
    // The clock reaches the functions.
    const QDateTime fixed(QDate(2030, 6, 1), QTime(8, 0), Qt::UTC);
    // Passing the clock in makes now() repeatable, and since the instant is in UTC the printed
    // text does not depend on the machine's time zone.
    EXPECT_EQ(TemplateEngine::render(QStringLiteral("{{ now() }}"), {}, [&] { return fixed; }),
              QStringLiteral("2030-06-01T08:00:00Z"));
}

// Templates from plug-in files: deep or broken nesting ends in text, never a crash.
TEST(TemplateEngine, NestingIsCapped)
{
    // Builds the long inputs below and also the expected outputs, which are compared in full where
    // the result is exactly known.
    const auto repeated = [](const char* piece, int count) {
        QString text;
        for (int i = 0; i < count; ++i)
            text += QString::fromUtf8(piece);
        return text;
    };
    const FrontMatter on = context({{"a", flag(true)}, {"xs", array({integer(1), integer(2)})}});
    // Within the cap, every block opens and closes.
    const int cap = TemplateEngine::maxBlockDepth;
    // Nesting of exactly the cap is still allowed: every tag is consumed and only the x is left.
    EXPECT_EQ(TemplateEngine::render(repeated("{{#if a}}", cap) + QStringLiteral("x") + repeated("{{/if}}", cap), on), QStringLiteral("x"));
    // Past it, the rest of the innermost body is literal text.
    const QString deep = repeated("{{#if a}}", 10000) + QStringLiteral("x") + repeated("{{/if}}", 10000);
    const QString rendered = TemplateEngine::render(deep, on);
    EXPECT_TRUE(rendered.startsWith(QStringLiteral("{{#if a}}")));
    EXPECT_TRUE(rendered.contains(u'x'));
    // The first openings, up to the cap, become blocks and vanish from the output. The remaining
    // 10000 - cap are printed as they stand.
    EXPECT_EQ(rendered.count(QStringLiteral("{{#if a}}")), 10000 - cap);
    // Unclosed openings, a flood of braces and openings of every kind.
    EXPECT_EQ(TemplateEngine::render(repeated("{{#if a}}", 10000) + QStringLiteral("x"), on), repeated("{{#if a}}", 10000 - cap) + QStringLiteral("x"));
    // With 100000 openings and no closing pair, nothing is a placeholder, so the output equals the
    // input.
    EXPECT_EQ(TemplateEngine::render(repeated("{{", 100000), on), repeated("{{", 100000));
    EXPECT_EQ(TemplateEngine::render(repeated("}}", 100000), on), repeated("}}", 100000));
    // Each loop runs its body twice, so nested loops double the work at every loop level. Only a
    // result that is not empty is asked for, because the step limit may cut the output short.
    EXPECT_FALSE(TemplateEngine::render(repeated("{{#each xs}}{{#unless b}}{{#if a}}", 5000), on).isEmpty());
}

// Loops nested inside loops multiply: a render stops at its budget instead
// of running for ever, and what it rendered before stays. A small budget
// shows the rule; render() uses the same path with maxRenderSteps.
TEST(TemplateEngine, RenderWorkIsBounded)
{
    // Small enough for the test to finish fast, yet well above what a single loop over the 1000
    // elements needs.
    constexpr qint64 budget = 20000;
    FrontMatterValue::Array many;
    for (int i = 0; i < 1000; ++i)
        many.append(integer(i));
    const FrontMatter dictionary = context({{"xs", FrontMatterValue::fromArray(many)}});
    // Parses first and then calls renderNodes directly, because that is where a budget can be
    // passed. The empty argument leaves the clock unset.
    const auto rendered = [&](const QString& text) {
        return TemplateEngine::renderNodes(TemplateEngine::parse(text), dictionary, {}, budget);
    };
    // A billion bodies would be due; a step per element and one per text node.
    const QString cubed = rendered(QStringLiteral("{{#each xs}}{{#each xs}}{{#each xs}}ab{{/each}}{{/each}}{{/each}}"));
    // Each innermost pass costs two steps, one for the element and one for the text, and writes
    // two characters. So 20000 steps give close to 20000 characters. The bounds of 10000 and 40000
    // leave room for the steps of the outer loops and for small changes in the cost.
    EXPECT_GT(cubed.size(), budget / 2);
    EXPECT_LE(cubed.size(), 2 * budget);
    EXPECT_TRUE(cubed.startsWith(QStringLiteral("abab")));
    // Loops with nothing to render cost their elements: the text after them is never reached.
    EXPECT_TRUE(rendered(QStringLiteral("{{#each xs}}{{#each xs}}{{#each xs}}{{/each}}{{/each}}{{/each}}x")).isEmpty());
    // Long expressions cost their length: 1 + 10000 / 16 steps for each evaluation.
    const QString conditioned = rendered(QStringLiteral("{{#each xs}}{{#each xs}}{{#if '") + QString(10000, u'x')
                                         + QStringLiteral("'}}c{{/if}}{{/each}}{{/each}}"));
    // At 626 steps for each evaluation, 20000 steps allow about 31 of them, below the limit of 40.
    // The quoted text is not empty, so the condition holds and each completed pass writes one "c".
    EXPECT_TRUE(conditioned.startsWith(u'c'));
    EXPECT_LT(conditioned.size(), budget / 500);
    // A render within the budget is whole.
    EXPECT_EQ(rendered(QStringLiteral("{{#each xs}}a{{/each}}")), QString(1000, u'a'));
    // Goes through render() with its default limit: seeing the last two indexes at the end proves
    // that the loop ran to completion.
    EXPECT_TRUE(TemplateEngine::render(QStringLiteral("{{#each xs}}{{@index}},{{/each}}"), dictionary)
                    .endsWith(QStringLiteral(",998,999,")));
}

} // namespace
