#include "FrontMatterTestValues.h"
#include "MirelNotesCore/Markdown/FrontMatterEditor.h"
#include "MirelNotesCore/Markdown/FrontMatterParser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Reason = FrontMatterRefusal::Reason;
using namespace FrontMatterTest;

QString written(const FrontMatter& input)
{
    const FrontMatterWriteResult result = FrontMatterParser::serialize(input, 0);
    EXPECT_TRUE(result.text.has_value()) << (result.refusal ? result.refusal->key.toStdString() : "");
    return result.text.value_or(QString());
}

// Whatever is written reads back as the input.
void expectReadsBack(const FrontMatter& input, const QString& text)
{
    const std::optional<FrontMatter> read = FrontMatterParser::extract(QLatin1String("---\n") + text + QLatin1String("\n---"));
    ASSERT_TRUE(read.has_value()) << text.toStdString();
    EXPECT_TRUE(read->isSame(input)) << text.toStdString();
}

struct WriteCase {
    const char* name;
    FrontMatter input;
    const char* text;
};

void checkWrites(const std::vector<WriteCase>& cases)
{
    for (const WriteCase& c : cases) {
        const QString text = written(c.input);
        EXPECT_EQ(text.toStdString(), std::string(c.text)) << c.name;
        expectReadsBack(c.input, text);
    }
}

TEST(FrontMatterWriter, OrdinaryOutputKeepsItsForm)
{
    checkWrites({
        {"scalars and a flow array",
         dict({{"title", str("Hello world")}, {"count", integer(3)}, {"ratio", real(0.5)},
               {"done", FrontMatterValue::fromBool(true)}, {"tags", array({str("a"), str("b"), integer(2)})},
               {"nothing", FrontMatterValue()}}),
         "count: 3\ndone: true\nnothing: null\nratio: 0.5\ntags: [a, b, 2]\ntitle: Hello world"},
        {"upper case before lower case", dict({{"b", integer(1)}, {"B", integer(2)}, {"a", integer(3)}}),
         "B: 2\na: 3\nb: 1"},
        {"empty array", dict({{"list", array({})}}), "list: []"},
        {"nested map", dict({{"meta", map({{"b", integer(1)}, {"a", integer(2)}})}}), "meta:\n  a: 2\n  b: 1"},
        {"array of maps",
         dict({{"items", array({map({{"name", str("x")}, {"n", integer(1)}}),
                                map({{"name", str("y")}, {"n", integer(2)}})})}}),
         "items:\n  - n: 1\n    name: x\n  - n: 2\n    name: y"},
        {"quoted by the old rules",
         dict({{"a", str("http://x.org")}, {"b", str("true")}, {"c", str("x # y")}, {"d", str(" lead")},
               {"e", str("say \"hi\"")}}),
         "a: \"http://x.org\"\nb: \"true\"\nc: \"x # y\"\nd: \" lead\"\ne: \"say \\\"hi\\\"\""},
        {"bare words stay bare", dict({{"a", str("on")}, {"b", str("Null")}, {"c", str("C:\\path")}, {"d", str("it's")}}),
         "a: on\nb: Null\nc: \"C:\\\\path\"\nd: it's"},
        {"doubles", dict({{"a", real(1)}, {"b", real(-0.0)}, {"c", real(0.1)}, {"d", real(123456789012345.0)}}),
         "a: 1.0\nb: -0.0\nc: 0.1\nd: 123456789012345.0"},
    });
    EXPECT_EQ(written(FrontMatter()), QString());
}

TEST(FrontMatterWriter, KeysGoInScalarValueOrder)
{
    // UTF-16 order would put U+1F600 (a surrogate pair) before U+E000.
    const FrontMatter input = dict({{"\U0001F600", integer(1)}, {"\uE000", integer(2)}, {"z", integer(3)},
                                    {"Z", integer(4)}, {"é", integer(5)}});
    EXPECT_EQ(written(input), QString::fromUtf8("Z: 4\nz: 3\né: 5\n\uE000: 2\n\U0001F600: 1"));
    EXPECT_EQ(input.keys(), (QStringList{"Z", "z", "é", QString::fromUtf8("\uE000"), QString::fromUtf8("\U0001F600")}));
}

struct ScalarCase {
    FrontMatterValue value;
    const char* text;
};

TEST(FrontMatterWriter, EveryScalarReadsBackAsItself)
{
    const std::vector<ScalarCase> cases{
        {str("42"), "\"42\""},
        {str("-1.5"), "\"-1.5\""},
        {str("2024-01-01"), "\"2024-01-01\""},
        {str("2024-01-01T10:00:00Z"), "\"2024-01-01T10:00:00Z\""},
        {str("True"), "\"True\""},
        {str("YES"), "\"YES\""},
        {str("~"), "\"~\""},
        {str(""), "\"\""},
        {str("[x]"), "\"[x]\""},
        {str("{}"), "\"{}\""},
        {str(".inf"), "\".inf\""},
        {str("'quoted'"), "\"'quoted'\""},
        {str("a\\b"), "a\\b"},
        {str("a\\\"b"), "\"a\\\\\\\"b\""},
        {str("one\ntwo"), "\"one\\ntwo\""},
        {str("cr\r"), "\"cr\\r\""},
        {str("\\n"), "\\n"},
        {str("tab\t"), "\"tab\t\""},
        {str("ünï"), "ünï"},
        {real(1e16), "1.0e+16"},
        {real(9999999999999998.0), "9999999999999998.0"},
        {real(0.0001), "0.0001"},
        {real(0.00001), "1.0e-5"},
        {real(2.5e-7), "2.5e-7"},
        {real(-1.7976931348623157e308), "-1.7976931348623157e+308"},
        {real(5e-324), "5.0e-324"},
        {real(std::numeric_limits<double>::infinity()), ".inf"},
        {real(-std::numeric_limits<double>::infinity()), "-.inf"},
        {real(std::numeric_limits<double>::quiet_NaN()), ".nan"},
        {integer(std::numeric_limits<qint64>::min()), "-9223372036854775808"},
        {FrontMatterValue(), "null"},
        {FrontMatterValue::fromDict(FrontMatter()), "{}"},
        {array({}), "[]"},
        {array({str("a, b"), str("[c]"), str("it's")}), "[\"a, b\", \"[c]\", \"it's\"]"},
        {array({str("say \"hi\""), array({integer(1)})}), "['say \"hi\"', [1]]"},
        {FrontMatterValue::fromDate(QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30), Qt::UTC)), "2024-03-05T10:20:30Z"},
        {FrontMatterValue::fromDate(QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30, 250), Qt::UTC)),
         "2024-03-05T10:20:30.250Z"},
    };
    for (const ScalarCase& c : cases) {
        const std::optional<QString> text = FrontMatterParser::serializeScalar(c.value);
        ASSERT_TRUE(text.has_value()) << c.text;
        EXPECT_EQ(text->toStdString(), std::string(c.text));
        EXPECT_TRUE(FrontMatterParser::parseValue(*text).isSame(c.value)) << c.text;
        expectReadsBack(dict({{"k", c.value}}), written(dict({{"k", c.value}})));
    }
}

TEST(FrontMatterWriter, ScalarsWithoutAOneLineForm)
{
    const FrontMatterValue cases[]{
        map({{"a", integer(1)}}),
        array({map({{"a", integer(1)}})}),
        array({str("both ' and \"")}),
        FrontMatterValue::fromDate(QDateTime(QDate(10000, 1, 1), QTime(12, 0), Qt::UTC)),
        FrontMatterValue::fromDate(QDateTime()),
    };
    for (const FrontMatterValue& value : cases)
        EXPECT_FALSE(FrontMatterParser::serializeScalar(value).has_value()) << value.asString().toStdString();
}

TEST(FrontMatterWriter, ArraysTakeTheBlockFormWhenFlowWouldChangeThem)
{
    checkWrites({
        {"quote and apostrophe", dict({{"a", array({str("it's \"x\""), str("y")})}}),
         "a:\n  - \"it's \\\"x\\\"\"\n  - y"},
        {"line break with a quote", dict({{"a", array({str("x\n\"y\"")})}}), "a:\n  - \"x\\n\\\"y\\\"\""},
        {"nested arrays", dict({{"a", array({array({integer(1), integer(2)}), array({})})}}), "a:\n  - [1, 2]\n  - []"},
        {"empty map element", dict({{"a", array({FrontMatterValue::fromDict(FrontMatter()), integer(1)})}}),
         "a:\n  - {}\n  - 1"},
        {"one-entry map element", dict({{"a", array({map({{"k", str("v")}})})}}), "a:\n  - #\n    k: v"},
        {"map element opening with a nested map",
         dict({{"a", array({map({{"k", map({{"x", integer(1)}, {"y", integer(2)}})}, {"m", integer(3)}})})}}),
         "a:\n  - #\n    k:\n      x: 1\n      y: 2\n    m: 3"},
        {"nested maps keep their indentation",
         dict({{"a", array({map({{"k", integer(1)}, {"m", map({{"x", map({{"y", integer(2)}})}})}})})}}),
         "a:\n  - k: 1\n    m:\n      x:\n        y: 2"},
        {"map element with an array",
         dict({{"a", array({map({{"k", integer(1)}, {"t", array({map({{"u", integer(1)}, {"v", integer(2)}})})}})})}}),
         "a:\n  - k: 1\n    t:\n      - u: 1\n        v: 2"},
        {"empty map value", dict({{"a", FrontMatterValue::fromDict(FrontMatter())}}), "a: {}"},
    });
}

struct RefusalCase {
    const char* name;
    FrontMatter input;
    Reason reason;
    const char* key;
};

TEST(FrontMatterWriter, RefusesWhatWouldReadBackDifferently)
{
    const std::vector<RefusalCase> cases{
        {"line feed in a key", dict({{"a\nb", integer(1)}}), Reason::invalidKey, "a\nb"},
        {"carriage return in a key", dict({{"a\r", integer(1)}}), Reason::invalidKey, "a\r"},
        {"key colon", dict({{"a: b", integer(1)}}), Reason::unreadableKey, "a: b"},
        {"leading blank", dict({{" a", integer(1)}}), Reason::unreadableKey, " a"},
        {"trailing tab", dict({{"a\t", integer(1)}}), Reason::invalidKey, "a\t"},
        {"comment", dict({{"#a", integer(1)}}), Reason::unreadableKey, "#a"},
        {"quote hides the colon", dict({{"it's", integer(1)}}), Reason::unreadableKey, "it's"},
        {"nested key", dict({{"m", map({{"ok", integer(1)}, {"x: y", integer(2)}})}}), Reason::unreadableKey, "x: y"},
        {"dash opening a nested map", dict({{"m", map({{"- a", integer(1)}, {"b", integer(2)}})}}),
         Reason::unreadableKey, "- a"},
        {"combining mark after the indentation", dict({{"m", map({{"\u0301x", integer(1)}})}}), Reason::unreadableKey,
         "\u0301x"},
        {"value opening with a combining mark", dict({{"k", str("\u0301x")}}), Reason::unwritableValue, "k"},
        {"array in an array holding a map", dict({{"k", array({array({map({{"a", integer(1)}})})})}}),
         Reason::unwritableValue, "k"},
        {"date beyond four-digit years",
         dict({{"d", FrontMatterValue::fromDate(QDateTime(QDate(10000, 1, 1), QTime(12, 0), Qt::UTC))}}),
         Reason::unwritableValue, "d"},
    };
    for (const RefusalCase& c : cases) {
        const FrontMatterWriteResult result = FrontMatterParser::serializeBlock(c.input);
        EXPECT_FALSE(result.text.has_value()) << c.name;
        ASSERT_TRUE(result.refusal.has_value()) << c.name;
        EXPECT_EQ(result.refusal->reason, c.reason) << c.name;
        EXPECT_EQ(result.refusal->key, QString::fromUtf8(c.key)) << c.name;
    }
}

// A key that is empty or holds a character no key may hold is refused where
// it stands, at the top or nested, and the words for the user show it printably.
TEST(FrontMatterWriter, RefusesEmptyKeysAndKeysWithForbiddenCharacters)
{
    struct KeyCase {
        const char* name;
        QString key;
        QString message;
    };
    const auto shownAs = [](const char* printable) {
        return QStringLiteral("the front-matter key \"%1\" holds a character a key cannot hold").arg(QString::fromUtf8(printable));
    };
    const char32_t lastNonCharacter = 0x10FFFF;
    const std::vector<KeyCase> cases{
        {"empty", QString(), QStringLiteral("a front-matter key cannot be empty")},
        {"NUL inside", QStringLiteral("a") + QChar(0) + QStringLiteral("b"), shownAs("a\\u0000b")},
        {"NUL alone", QString(QChar(0)), shownAs("\\u0000")},
        {"tab inside", QStringLiteral("a\tb"), shownAs("a\\u0009b")},
        {"escape sequence", QStringLiteral("a\x1b[1m"), shownAs("a\\u001B[1m")},
        {"delete", QStringLiteral("a\x7f"), shownAs("a\\u007F")},
        {"next line (C1)", QStringLiteral("a\u0085"), shownAs("a\\u0085")},
        {"line separator", QStringLiteral("a\u2028b"), shownAs("a\\u2028b")},
        {"paragraph separator", QStringLiteral("\u2029"), shownAs("\\u2029")},
        {"non-character", QStringLiteral("a\uFFFE"), shownAs("a\\uFFFE")},
        {"non-character past the basic plane", QString::fromUcs4(&lastNonCharacter, 1), shownAs("\\u10FFFF")},
        {"lone high surrogate", QStringLiteral("a") + QChar(0xD800), shownAs("a\\uD800")},
        {"lone low surrogate", QChar(0xDC00) + QStringLiteral("b"), shownAs("\\uDC00b")},
    };
    for (const KeyCase& c : cases) {
        FrontMatter top;
        top.insert(QStringLiteral("fine"), integer(1));
        top.insert(c.key, integer(2));
        FrontMatter inner;
        inner.insert(c.key, integer(3));
        FrontMatter nested;
        nested.insert(QStringLiteral("m"), FrontMatterValue::fromDict(inner));
        for (const FrontMatter& input : {top, nested}) {
            const FrontMatterWriteResult result = FrontMatterParser::serializeBlock(input);
            EXPECT_FALSE(result.text.has_value()) << c.name;
            ASSERT_TRUE(result.refusal.has_value()) << c.name;
            EXPECT_EQ(result.refusal->reason, Reason::invalidKey) << c.name;
            EXPECT_EQ(result.refusal->key, c.key) << c.name;
            EXPECT_EQ(FrontMatterParser::refusalText(*result.refusal), c.message) << c.name;
        }
        // A caller that edits a note's text is refused with the same words.
        const QString note = QStringLiteral("---\nfine: 1\n---\n\nBody\n");
        const FrontMatterEditor::Edit edit = FrontMatterEditor::setKey(note, c.key, integer(2));
        EXPECT_FALSE(edit.text.has_value()) << c.name;
        EXPECT_EQ(edit.refused, FrontMatterEditor::Edit::Refusal::unwritable) << c.name;
        EXPECT_EQ(edit.reason, c.message) << c.name;
    }
}

TEST(FrontMatterWriter, KeysThatReadBackAreWritten)
{
    checkWrites({
        {"dash at the top level", dict({{"- a", integer(1)}}), "- a: 1"},
        {"dash after the first nested key", dict({{"m", map({{"- b", integer(1)}, {"+a", integer(2)}})}}),
         "m:\n  +a: 2\n  - b: 1"},
        {"final colon", dict({{"a:", integer(1)}}), "a:: 1"},
        {"balanced quotes", dict({{"'a: b'", integer(1)}}), "'a: b': 1"},
        {"url-like key", dict({{"http://x", integer(1)}}), "http://x: 1"},
    });
}

TEST(FrontMatterWriter, RefusesNestingBeyondTheReadersLimit)
{
    FrontMatterValue value = integer(1);
    for (int level = 0; level < FrontMatterParser::maxDepth; ++level)
        value = array({value});
    expectReadsBack(dict({{"deep", value}}), written(dict({{"deep", value}})));
    const FrontMatterWriteResult result = FrontMatterParser::serialize(dict({{"deep", array({value})}}), 0);
    ASSERT_TRUE(result.refusal.has_value());
    EXPECT_EQ(result.refusal->reason, Reason::tooDeep);
    EXPECT_EQ(result.refusal->key, QStringLiteral("deep"));
}

TEST(FrontMatterWriter, SerializeBlockFramesTheLines)
{
    EXPECT_EQ(FrontMatterParser::serializeBlock(dict({{"a", integer(1)}})).text, QStringLiteral("---\na: 1\n---"));
    EXPECT_EQ(FrontMatterParser::serializeBlock(FrontMatter()).text, QStringLiteral("---\n\n---"));
    EXPECT_EQ(FrontMatterParser::serialize(dict({{"a", map({{"b", integer(1)}})}}), 4).text,
              QStringLiteral("    a:\n      b: 1"));
}

// Dates depend on the system zone; run again under fixed zones by
// FrontMatterScalars.DatesUnderFixedZones.
TEST(FrontMatterWriterZoned, DateOnlyWhenItReadsBackAsTheSameInstant)
{
    for (const QDate day : {QDate(2024, 3, 5), QDate(2018, 11, 4), QDate(2024, 3, 31), QDate(1, 1, 2)}) {
        const QDateTime start = day.startOfDay();
        EXPECT_EQ(FrontMatterParser::serializeScalar(FrontMatterValue::fromDate(start)), day.toString(Qt::ISODate));
        const QDateTime later = start.addSecs(3600 * 10 + 61).addMSecs(5);
        const std::optional<QString> text = FrontMatterParser::serializeScalar(FrontMatterValue::fromDate(later));
        ASSERT_TRUE(text.has_value());
        EXPECT_TRUE(text->endsWith(QLatin1String(".005Z"))) << text->toStdString();
        EXPECT_EQ(FrontMatterParser::parseDate(*text), later);
    }
}

} // namespace
