/*
 * Tests the parsing and formatting of line heights as plain functions that take the locale as an
 * argument, with no widget involved. Tables and single values compare the C locale with a German
 * one. The last test changes the C library's numeric locale for the whole process and has to put
 * it back before it ends.
 */
#include "MirelNotes/Preferences/LineHeightText.h"

#include "Support/TestEnvironment.h"

#include <QTemporaryDir>

#include <clocale>
#include <cstdlib>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

namespace {

const QLocale lineHeightGerman(QLocale::German, QLocale::Germany);

// One text with its reading in each locale; an empty optional means the text is refused.
struct LineHeightParseCase {
    const char* text;
    std::optional<double> inC;
    std::optional<double> inGerman;
};

// The decimal sign decides between the two columns, so "1.25" is no number in German. Whole
// numbers and plain exponents read the same in both. The tiny 1e-310 is kept although it is below
// the normal range of a double, while 1e400 overflows and is refused.
const LineHeightParseCase lineHeightParseCases[] = {
    {"1.25", 1.25, std::nullopt},
    {"1,25", std::nullopt, 1.25},
    {"2", 2, 2},
    {"0.9", 0.9, std::nullopt},
    {"0", 0, 0},
    {"-1.5", -1.5, std::nullopt},
    {"-1,5", std::nullopt, -1.5},
    {"7.5", 7.5, std::nullopt},
    {"1e308", 1e308, 1e308},
    {"1e-310", 1e-310, 1e-310},
    {"1e400", std::nullopt, std::nullopt},
    {"inf", std::nullopt, std::nullopt},
    {"-inf", std::nullopt, std::nullopt},
    {"nan", std::nullopt, std::nullopt},
    {"", std::nullopt, std::nullopt},
    {"abc", std::nullopt, std::nullopt},
    {"1.2.3", std::nullopt, std::nullopt},
    {"1,2,3", std::nullopt, std::nullopt},
    {"1.5x", std::nullopt, std::nullopt},
};

TEST(LineHeightText, ParsesFiniteNumbersInTheLocale)
{
    for (const LineHeightParseCase& c : lineHeightParseCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LineHeightText::parse(QString::fromLatin1(c.text), QLocale::c()), c.inC);
        EXPECT_EQ(LineHeightText::parse(QString::fromLatin1(c.text), lineHeightGerman), c.inGerman);
    }
}

TEST(LineHeightText, ShowsTwoFractionDigitsInTheLocale)
{
    EXPECT_EQ(LineHeightText::format(1.1, QLocale::c()), QStringLiteral("1.10"));
    EXPECT_EQ(LineHeightText::format(1.1, lineHeightGerman), QStringLiteral("1,10"));
    EXPECT_EQ(LineHeightText::format(0.9, QLocale::c()), QStringLiteral("0.90"));
    EXPECT_EQ(LineHeightText::format(2, QLocale::c()), QStringLiteral("2.00"));
    // 1.125 is exact in binary and so a true tie; it rounds up to 1.13, not to the even 1.12.
    EXPECT_EQ(LineHeightText::format(1.125, QLocale::c()), QStringLiteral("1.13"));
    EXPECT_EQ(LineHeightText::format(-0.5, lineHeightGerman), QStringLiteral("-0,50"));
}

// The field reads with the locale it is given, not the C library's: under a
// German numeric locale a C-locale field still reads "1.25" and a German
// one "1,25", while strtod really reads commas.
TEST(LineHeightText, TheCLibrarysLocaleDoesNotChangeTheReading)
{
    // Gives the helper a place for a German locale when the system has none.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    if (!MirelTest::useGermanNumericLocale(dir.path()))
        GTEST_SKIP() << "no German locale here and none could be compiled";
    // Proves that the switch took effect: in the C locale strtod stops at the comma and returns 1.
    const bool commaRead = std::strtod("1,5", nullptr) == 1.5;
    const std::optional<double> dot = LineHeightText::parse(QStringLiteral("1.25"), QLocale::c());
    const std::optional<double> comma = LineHeightText::parse(QStringLiteral("1,25"), lineHeightGerman);
    const QString shown = LineHeightText::format(1.5, QLocale::c());
    // Results are collected in locals above and checked only after this line, so the checks and
    // later tests run with the usual locale.
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_TRUE(commaRead) << "the locale really reads commas";
    EXPECT_EQ(dot, 1.25);
    EXPECT_EQ(comma, 1.25);
    EXPECT_EQ(shown, QStringLiteral("1.50"));
}

} // namespace
