#include "MirelNotesCore/Markdown/TextClusters.h"
#include "MirelNotesCore/Markdown/UnicodeProperties.h"

#include <gtest/gtest.h>

namespace {

struct PropertyCase {
    char32_t codePoint;
    bool alphabetic;
    bool numericType;
};

TEST(UnicodeProperties, AlphabeticAndNumericType)
{
    const PropertyCase cases[] = {
        {U'a', true, false},
        {U'Z', true, false},
        {U'0', false, true},
        {U'9', false, true},
        {U'_', false, false},
        {U'@', false, false},
        {0x00E9, true, false},  // é
        {0x02B0, true, false},  // modifier letter small h (Lm)
        {0x0301, false, false}, // combining acute: a mark, not alphabetic
        {0x0345, true, false},  // combining ypogegrammeni: Other_Alphabetic
        {0x093E, true, false},  // Devanagari vowel sign AA: Other_Alphabetic
        {0x24B6, true, false},  // circled Latin capital A: Other_Alphabetic
        {0x24D0, true, false},  // circled Latin small a
        {0x2160, true, true},   // Roman numeral one: Nl
        {0x3007, true, true},   // ideographic number zero
        {0x4E00, true, true},   // 一, numeric value 1
        {0x56DB, true, true},   // 四
        {0x4E01, true, false},  // 丁, no numeric value
        {0x0664, false, true},  // Arabic-Indic four
        {0x00BD, false, true},  // ½
        {0x00B2, false, true},  // superscript two
        {0xFF10, false, true},  // fullwidth zero
        {0x1D7CE, false, true}, // mathematical bold digit zero
        {0x20000, true, false}, // CJK extension B
        {0x1F600, false, false},
        {0x10FFFF, false, false},
        {0x110000, false, false},
    };
    for (const PropertyCase& c : cases) {
        EXPECT_EQ(UnicodeProperties::isAlphabetic(c.codePoint), c.alphabetic) << std::hex << quint32(c.codePoint);
        EXPECT_EQ(CharClass::isAlphabetic(c.codePoint), c.alphabetic) << std::hex << quint32(c.codePoint);
        EXPECT_EQ(UnicodeProperties::hasNumericType(c.codePoint), c.numericType) << std::hex << quint32(c.codePoint);
        EXPECT_EQ(CharClass::hasNumericType(c.codePoint), c.numericType) << std::hex << quint32(c.codePoint);
    }
}

// The wider classes differ from the category tests exactly where Qt's
// categories stop: Other_Alphabetic letters and numeric ideographs.
TEST(UnicodeProperties, WiderThanTheCategoryTests)
{
    EXPECT_FALSE(CharClass::isLetter(0x24B6));
    EXPECT_TRUE(CharClass::isAlphabetic(0x24B6));
    EXPECT_FALSE(CharClass::isNumeric(0x4E00));
    EXPECT_TRUE(CharClass::hasNumericType(0x4E00));
    // Everything the category tests accept, the wider ones accept too.
    for (char32_t c = 0; c < 0x30000; ++c) {
        if (CharClass::isLetter(c)) {
            ASSERT_TRUE(CharClass::isAlphabetic(c)) << std::hex << quint32(c);
        }
    }
}

} // namespace
