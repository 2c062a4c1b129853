/*
 * Pins the text form of a colour in both directions. Reading trims the ends, takes one optional
 * hash and six or eight hex digits, and divides each byte by 255; six digits mean full alpha.
 * Writing clamps each channel to 0..1, cuts it to a byte and puts out the alpha even when it is
 * FF.
 */
#include "MirelNotesCore/Settings/ColorHexText.h"
#include "PaletteColorPrinter.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <vector>

namespace {

using namespace ColorHexText;

TEST(ColorHexText, ValidityTrimsBlanksOnlyAndTakesOneHash)
{
    struct Row {
        const char16_t* text;
        bool valid;
    };
    // Only spaces and tabs at the ends are trimmed. Line breaks and a no-break space make the text
    // invalid, and so do full-width digits, which Unicode counts as digits but hex text does not.
    const std::vector<Row> rows{
        {u"#FF8800", true},
        {u"ff8800", true},
        {u"#ff8800cc", true},
        {u"AbCdEf01", true},
        {u"  #FF8800  ", true},
        {u"\t#ff8800cc\t ", true},
        {u"#FFF", false},
        {u"#FF880", false},
        {u"#FF88001", false},
        {u"#FF8800CC0", false},
        {u"", false},
        {u"#", false},
        {u"##FF8800", false},
        {u"FF8800#", false},
        {u"#FF 88 00", false},
        {u"#GG8800", false},
        {u"#FF88-0", false},
        {u"0xFF8800", false},
        {u"#FF8800\n", false},
        {u"\n#FF8800", false},
        {u"#FF8800\r", false},
        {u"\u00A0#FF8800", false},
        {u"#\uFF10\uFF10\uFF10\uFF10\uFF10\uFF10", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(isHexValid(QString::fromUtf16(row.text)), row.valid) << QString::fromUtf16(row.text).toStdString();
}

TEST(ColorHexText, ParsingReadsSixOrEightDigitsOverTwoFiftyFive)
{
    struct Row {
        const char16_t* text;
        PaletteColor expected;
    };
    const std::vector<Row> rows{
        {u"ff8800", PaletteColor::rgba(1, 136 / 255.0, 0, 1)},
        {u"#000000", PaletteColor::rgba(0, 0, 0, 1)},
        {u" \t#10203040 ", PaletteColor::rgba(16 / 255.0, 32 / 255.0, 48 / 255.0, 64 / 255.0)},
        {u"#FFFFFF00", PaletteColor::rgba(1, 1, 1, 0)},
        {u"7f7F7f80", PaletteColor::rgba(127 / 255.0, 127 / 255.0, 127 / 255.0, 128 / 255.0)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(parseHex(QString::fromUtf16(row.text)), row.expected) << QString::fromUtf16(row.text).toStdString();
    // Three-digit shorthand is refused, not widened to six digits.
    EXPECT_EQ(parseHex(u"#FFF"), std::nullopt);
    EXPECT_EQ(parseHex(u"##FF8800"), std::nullopt);
}

TEST(ColorHexText, HexStringTruncatesToEightUpperCaseDigits)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        PaletteColor color;
        const char* expected;
    };
    // Channels are cut, not rounded: 0.5 * 255 = 127.5 gives 7F, 0.0039 gives 0.9945 and so 00,
    // 0.004 gives 1.02 and so 01. In the last row -1 and NaN become 00, while 2 and 1.5 become FF.
    const std::vector<Row> rows{
        {PaletteColor::rgba(0, 0, 0, 1), "#000000FF"},
        {PaletteColor::rgba(0.5, 0.5, 0.5, 0.5), "#7F7F7F7F"},
        {PaletteColor::rgba(1, 136 / 255.0, 0, 1), "#FF8800FF"},
        {PaletteColor::rgba(0.999, 0.0039, 0.004, 0.1), "#FE000119"},
        {PaletteColor::rgba(171 / 255.0, 205 / 255.0, 239 / 255.0, 0), "#ABCDEF00"},
        {PaletteColor::rgba(-1, 2, nan, 1.5), "#00FF00FF"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(hexString(row.color).toStdString(), row.expected);
}

// What the field shows reads back as the same bytes.
TEST(ColorHexText, HexStringParsesBackToTheSameText)
{
    for (const char* text : {"#000000FF", "#7F7F7F7F", "#FF8800FF", "#ABCDEF00", "#01020304"}) {
        const auto color = parseHex(QString::fromLatin1(text));
        ASSERT_TRUE(color.has_value());
        // Because writing cuts, a byte n whose n / 255 multiplied back to just under n would come
        // out as n - 1.
        EXPECT_EQ(hexString(*color).toStdString(), text);
    }
}

} // namespace
