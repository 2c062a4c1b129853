#include "FrontMatterTestValues.h"
#include "MirelNotesCore/Markdown/FrontMatterParser.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

using namespace FrontMatterTest;
using Kind = FrontMatterValue::Kind;
using FrontMatterParser::parseDate;
using FrontMatterParser::parseValue;

QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

struct TypingCase {
    const char* text;
    FrontMatterValue expected;
};

void checkTyping(const std::vector<TypingCase>& cases)
{
    for (const TypingCase& c : cases) {
        const FrontMatterValue actual = parseValue(QString::fromUtf8(c.text));
        EXPECT_TRUE(actual.isSame(c.expected)) << c.text << " gave " << actual.asString().toStdString();
    }
}

TEST(FrontMatterScalars, TypingRulesInOrder)
{
    const std::vector<TypingCase> cases{
        // 1: null
        {"", FrontMatterValue()},
        {"   ", FrontMatterValue()},
        {"null", FrontMatterValue()},
        {"~", FrontMatterValue()},
        {"Null", str("Null")},
        {"NULL", str("NULL")},
        // 2: quoted, taken as written apart from the four escapes in double quotes
        {"\"true\"", str("true")},
        {"'42'", str("42")},
        {"\"\"", str("")},
        {"\"", str("")},
        {"'", str("")},
        {"'a\\nb'", str("a\\nb")},
        {"\"a\\nb\\rc\"", str("a\nb\rc")},
        {"\"say \\\"hi\\\" \\\\ there\"", str("say \"hi\" \\ there")},
        {"\"keep \\t and \\x\"", str("keep \\t and \\x")},
        {"\"a # b\"", str("a # b")},
        {"\"abc'", str("\"abc'")},
        // 3, 4: flags in any case
        {"true", flag(true)},
        {"TRUE", flag(true)},
        {"yEs", flag(true)},
        {"False", flag(false)},
        {"NO", flag(false)},
        {"on", str("on")},
        {"off", str("off")},
        // 5: flow arrays
        {"[]", FrontMatterValue::fromArray({})},
        {"[ ]", FrontMatterValue::fromArray({})},
        {"[a, 1]", FrontMatterValue::fromArray({str("a"), integer(1)})},
        // the empty map, for the writer's empty dictionaries
        {"{}", FrontMatterValue::fromDict(FrontMatter())},
        {"{ }", FrontMatterValue::fromDict(FrontMatter())},
        {"{a}", str("{a}")},
        // 6: dates
        {"2024-02-29T12:00:00Z", FrontMatterValue::fromDate(utc(2024, 2, 29, 12))},
        {"2024-02-30", str("2024-02-30")},
        // 7: int64
        {"42", integer(42)},
        {"+42", integer(42)},
        {"-42", integer(-42)},
        {"007", integer(7)},
        {"-0", integer(0)},
        {"9223372036854775807", integer(std::numeric_limits<qint64>::max())},
        {"-9223372036854775808", integer(std::numeric_limits<qint64>::min())},
        {"9223372036854775808", str("9223372036854775808")},
        {"-9223372036854775809", str("-9223372036854775809")},
        {"99999999999999999999", str("99999999999999999999")},
        {"+", str("+")},
        {"4 2", str("4 2")},
        {"٤٢", str("٤٢")},
        // 8: doubles in the C locale, with a "."
        {"1.5", real(1.5)},
        {"+1.5", real(1.5)},
        {"-.5", real(-0.5)},
        {"5.", real(5)},
        {"1.5e3", real(1500)},
        {"1.5E-3", real(0.0015)},
        {"1e5", str("1e5")},
        {"0x1.8p1", real(3)},
        {"0x1p3", str("0x1p3")},
        {"0x10", str("0x10")},
        {"1,5", str("1,5")},
        {"1.5.1", str("1.5.1")},
        {"1.0e999", real(std::numeric_limits<double>::infinity())},
        {"inf", str("inf")},
        {"nan", str("nan")},
        {"1.5 kg", str("1.5 kg")},
        // YAML's non-finite spellings, for the writer's infinities and NaN
        {".inf", real(std::numeric_limits<double>::infinity())},
        {"+.Inf", real(std::numeric_limits<double>::infinity())},
        {"-.INF", real(-std::numeric_limits<double>::infinity())},
        {".NaN", real(std::numeric_limits<double>::quiet_NaN())},
        {".Nan", str(".Nan")},
        {"-.nan", str("-.nan")},
        // 9: anything else, trimmed
        {"  hello world \t", str("hello world")},
        {"a: b", str("a: b")},
        {"x # not a comment", str("x # not a comment")},
    };
    checkTyping(cases);
}

TEST(FrontMatterScalars, QuotesGoByCharacters)
{
    // A quote followed by a combining mark is another character, not a quote.
    EXPECT_TRUE(parseValue(QString::fromUtf8("\"\u0301a\"")).isSame(str("\"\u0301a\"")));
    EXPECT_TRUE(parseValue(QString::fromUtf8("\"é\"")).isSame(str("é")));
    EXPECT_TRUE(parseValue(QString::fromUtf8("[\u0301]")).isSame(str("[\u0301]")));
    EXPECT_TRUE(parseValue(QString::fromUtf8("[a\u0301]")).isSame(FrontMatterValue::fromArray({str("a\u0301")})));
}

TEST(FrontMatterScalars, FlowArrays)
{
    const std::vector<TypingCase> cases{
        {"[a, b, c]", array({str("a"), str("b"), str("c")})},
        {"[1, word, 2.5, true, null]", array({integer(1), str("word"), real(2.5), flag(true), FrontMatterValue()})},
        {"[[1, 2], [3]]", array({array({integer(1), integer(2)}), array({integer(3)})})},
        {"[a,,b]", array({str("a"), FrontMatterValue(), str("b")})},
        {"[a, b,]", array({str("a"), str("b")})},
        {"[a, b, ]", array({str("a"), str("b")})},
        {"[,]", array({FrontMatterValue()})},
        {"[\"a, b\", 'c, d']", array({str("a, b"), str("c, d")})},
        {"['it\"s', \"it's\"]", array({str("it\"s"), str("it's")})},
        {"[a]]", array({str("a]")})},
        {"[[a, b]", array({str("[a, b")})},
    };
    checkTyping(cases);
}

TEST(FrontMatterScalars, SplitFlowArrayKeepsQuotesAndNesting)
{
    struct Case {
        const char* inside;
        QStringList items;
    };
    const std::vector<Case> cases{
        {"a, b", {"a", "b"}},
        {" a ,b ", {"a", "b"}},
        {"'a, b', \"c, d\"", {"'a, b'", "\"c, d\""}},
        {"\"it's, fine\", x", {"\"it's, fine\"", "x"}},
        {"[1, 2], 3", {"[1, 2]", "3"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a"}},
        {"", {}},
        {"'unclosed, a", {"'unclosed, a"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrontMatterParser::splitFlowArray(QString::fromUtf8(c.inside)), c.items) << c.inside;
}

TEST(FrontMatterScalars, DeepFlowNestingStaysAStringBelowTheLimit)
{
    const int levels = 20000;
    const QString text = QString(levels, u'[') + QStringLiteral("x") + QString(levels, u']');
    FrontMatterValue value = parseValue(text);
    int depth = 0;
    while (const std::optional<FrontMatterValue::Array> array = value.arrayValue()) {
        ASSERT_EQ(array->size(), 1);
        value = array->first();
        ++depth;
    }
    EXPECT_EQ(depth, FrontMatterParser::maxDepth);
    EXPECT_EQ(value.stringValue(), QString(levels - depth, u'[') + u'x' + QString(levels - depth, u']'));
}

TEST(FrontMatterScalars, DoublesIgnoreTheProcessLocale)
{
    // A locale with a decimal comma, compiled for this test: the machine may
    // have none installed.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const int status = QProcess::execute(QStringLiteral("localedef"),
                                         {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                                          QStringLiteral("UTF-8"), dir.filePath(QStringLiteral("de_DE.UTF-8"))});
    if (status < 0 || !QDir(dir.filePath(QStringLiteral("de_DE.UTF-8"))).exists())
        GTEST_SKIP() << "localedef or the de_DE locale source is not available";
    qputenv("LOCPATH", QFile::encodeName(dir.path()));
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    ASSERT_EQ(std::strtod("1,5", nullptr), 1.5); // the locale really reads commas
    EXPECT_TRUE(parseValue(QStringLiteral("1,5")).isSame(str("1,5")));
    EXPECT_TRUE(parseValue(QStringLiteral("1.5")).isSame(real(1.5)));
    EXPECT_EQ(FrontMatterValue::fromDouble(1234.5).asString(), QStringLiteral("1234.5"));
    std::setlocale(LC_ALL, "C");
}

struct DateCase {
    const char* text;
    std::optional<QDateTime> expected;
};

TEST(FrontMatterScalars, DateTimesFollowRfc3339Strictly)
{
    const std::vector<DateCase> cases{
        {"2024-03-05T10:20:30Z", utc(2024, 3, 5, 10, 20, 30)},
        {"2024-03-05T10:20:30.5Z", utc(2024, 3, 5, 10, 20, 30, 500)},
        {"2024-03-05T10:20:30.123456789Z", utc(2024, 3, 5, 10, 20, 30, 123)},
        {"2024-03-05T10:20:30+02:00", utc(2024, 3, 5, 8, 20, 30)},
        {"2024-03-05T10:20:30.25-05:30", utc(2024, 3, 5, 15, 50, 30, 250)},
        {"2024-03-05T00:30:00+01:00", utc(2024, 3, 4, 23, 30)},
        {"2024-03-05T10:20:30", std::nullopt},       // no zone
        {"2024-03-05T10:20", std::nullopt},          // no seconds
        {"2024-03-05 10:20:30Z", std::nullopt},      // no "T"
        {"2024-03-05t10:20:30z", std::nullopt},
        {"2024-03-05T10:20:30.Z", std::nullopt},
        {"2024-03-05T10:20:30+0200", std::nullopt},
        {"2024-03-05T24:00:00Z", std::nullopt},
        {"2024-03-05T10:60:00Z", std::nullopt},
        {"2024-03-05T10:20:30+24:00", std::nullopt},
        {"2024-02-30T10:20:30Z", std::nullopt},
        {"2024-03-05T10:20:30Z\n", std::nullopt},
        {"20240305T102030Z", std::nullopt},
        {"0000-01-01T00:00:00Z", std::nullopt},
        {"2023-02-29", std::nullopt},
        {"2024-13-01", std::nullopt},
        {"2024-3-05", std::nullopt},
        {"2024-03-05\n", std::nullopt},
        {"١٢٣٤-03-05", std::nullopt},
    };
    for (const DateCase& c : cases) {
        const std::optional<QDateTime> actual = parseDate(QString::fromUtf8(c.text));
        ASSERT_EQ(actual.has_value(), c.expected.has_value()) << c.text;
        if (actual) {
            EXPECT_EQ(actual->toMSecsSinceEpoch(), c.expected->toMSecsSinceEpoch()) << c.text;
        }
    }
    // A zone-less date-time is no date, so it stays text.
    EXPECT_TRUE(parseValue(QStringLiteral("2024-03-05T10:20:30")).isSame(str("2024-03-05T10:20:30")));
}

TEST(FrontMatterScalars, DateOnlyIsTheFirstInstantOfTheLocalDay)
{
    for (const char* text : {"2024-03-05", "2024-02-29", "1900-01-01", "9999-12-31", "2018-11-04", "2024-03-31"}) {
        const QDate day = QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
        const std::optional<QDateTime> actual = parseDate(QString::fromLatin1(text));
        ASSERT_TRUE(actual) << text;
        EXPECT_EQ(*actual, day.startOfDay()) << text;
        EXPECT_EQ(actual->toLocalTime().date(), day) << text;
    }
}

// The zone-dependent expectations. These run in every zone; the test below
// runs them again in child processes whose TZ was fixed before they started.
struct ZonedCase {
    const char* zone;
    const char* text;
    const char* utcText; // asString of the date read
};

const std::vector<ZonedCase>& zonedCases()
{
    static const std::vector<ZonedCase> cases{
        {"UTC", "2024-03-05", "2024-03-05T00:00:00Z"},
        {"Europe/Berlin", "2024-03-05", "2024-03-04T23:00:00Z"},
        {"Europe/Berlin", "2024-07-05", "2024-07-04T22:00:00Z"},
        {"Europe/Berlin", "2024-03-31", "2024-03-30T23:00:00Z"},
        // Midnight of 4 November 2018 fell in Sao Paulo's DST gap: the day
        // began at 01:00 local time.
        {"America/Sao_Paulo", "2018-11-04", "2018-11-04T03:00:00Z"},
        {"America/Sao_Paulo", "2018-11-05", "2018-11-05T02:00:00Z"},
    };
    return cases;
}

TEST(FrontMatterZonedDates, DateOnlyInTheSystemZone)
{
    const QByteArray expectedZone = qgetenv("MIREL_EXPECTED_ZONE");
    if (!expectedZone.isEmpty()) {
        ASSERT_EQ(QTimeZone::systemTimeZoneId().toStdString(), expectedZone.toStdString());
    }
    int checked = 0;
    for (const ZonedCase& c : zonedCases()) {
        if (QTimeZone::systemTimeZoneId() != c.zone)
            continue;
        const FrontMatterValue value = parseValue(QString::fromLatin1(c.text));
        ASSERT_EQ(value.kind(), Kind::date) << c.text;
        EXPECT_EQ(value.asString(), QString::fromLatin1(c.utcText)) << c.zone << " " << c.text;
        ++checked;
    }
    if (!expectedZone.isEmpty()) {
        EXPECT_GT(checked, 0);
    }
}

TEST(FrontMatterScalars, DatesUnderFixedZones)
{
    for (const char* zone : {"UTC", "Europe/Berlin", "America/Sao_Paulo"}) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TZ"), QString::fromLatin1(zone));
        environment.insert(QStringLiteral("MIREL_EXPECTED_ZONE"), QString::fromLatin1(zone));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=FrontMatterZonedDates.*:FrontMatterWriterZoned.*")});
        ASSERT_TRUE(child.waitForFinished(120000)) << zone;
        EXPECT_EQ(child.exitCode(), 0) << zone << "\n" << child.readAll().toStdString();
    }
}

} // namespace
