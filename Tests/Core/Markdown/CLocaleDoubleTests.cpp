/*
 * Checks that parseCLocaleDouble reads a number only when the whole text is one, and otherwise
 * gives std::nullopt. A table of texts feeds one parameterized test. Separate tests cover embedded
 * NULs and a process-wide locale with a decimal comma, which the last test sets and must put back.
 */
#include "MirelNotesCore/Markdown/CLocaleDouble.h"

#include "Support/TestEnvironment.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

namespace {

struct DoubleCase {
    const char16_t* text;
    std::optional<double> value;
};

class CLocaleDoubleTest : public testing::TestWithParam<DoubleCase> {};

TEST_P(CLocaleDoubleTest, ReadsTheWholeTextOrNothing)
{
    // fromUtf16 stops at the first NUL here, so this table cannot carry a text with one inside;
    // AnEmbeddedNulIsNoEnd passes explicit lengths instead.
    const QString text = QString::fromUtf16(GetParam().text);
    const std::optional<double> read = parseCLocaleDouble(text);
    // Must be an ASSERT: past this point both optionals are dereferenced on the strength of a
    // single check.
    ASSERT_EQ(read.has_value(), GetParam().value.has_value()) << text.toStdString();
    if (!read)
        return;
    // NaN compares unequal even to itself, so EXPECT_EQ below could not accept it.
    if (std::isnan(*GetParam().value)) {
        EXPECT_TRUE(std::isnan(*read));
        return;
    }
    EXPECT_EQ(*read, *GetParam().value) << text.toStdString();
}

constexpr double inf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(Texts, CLocaleDoubleTest, testing::Values(
    DoubleCase{u"3.5", 3.5}, DoubleCase{u"-7", -7.0}, DoubleCase{u"+2.5", 2.5}, DoubleCase{u"1e3", 1000.0},
    DoubleCase{u".5", 0.5}, DoubleCase{u"5.", 5.0}, DoubleCase{u"0x1p3", 8.0}, DoubleCase{u"0x1F", 31.0},
    DoubleCase{u"inf", inf}, DoubleCase{u"-Infinity", -inf}, DoubleCase{u"NaN", std::nan("")},
    DoubleCase{u"1,5", std::nullopt}, DoubleCase{u" 1.5", std::nullopt}, DoubleCase{u"1.5 ", std::nullopt},
    DoubleCase{u"1.5\n", std::nullopt}, DoubleCase{u"", std::nullopt}, DoubleCase{u"e3", std::nullopt},
    DoubleCase{u"1.5x", std::nullopt}, DoubleCase{u"\uFF11.5", std::nullopt}, DoubleCase{u"1\u00A0", std::nullopt},
    DoubleCase{u"--1", std::nullopt}));

TEST(CLocaleDouble, AnEmbeddedNulIsNoEnd)
{
    EXPECT_EQ(parseCLocaleDouble(QStringView(u"1\u0000", 2)), std::nullopt);
    EXPECT_EQ(parseCLocaleDouble(QStringView(u"1.5\u00002", 5)), std::nullopt);
}

TEST(CLocaleDouble, IgnoresAGermanNumericLocale)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    if (!MirelTest::useGermanNumericLocale(dir.path()))
        GTEST_SKIP() << "no German locale here and none could be compiled";
    const bool commaRead = std::strtod("1,5", nullptr) == 1.5;
    const std::optional<double> dot = parseCLocaleDouble(u"1.5");
    const std::optional<double> comma = parseCLocaleDouble(u"1,5");
    // LC_NUMERIC belongs to the whole process, so it goes back to "C" once all three reads are
    // stored and before anything is checked.
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_TRUE(commaRead) << "the locale really reads commas";
    EXPECT_EQ(dot, 1.5);
    EXPECT_EQ(comma, std::nullopt);
}

} // namespace
