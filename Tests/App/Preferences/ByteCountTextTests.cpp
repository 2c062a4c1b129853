/*
 * Pins two byte count formatters at the values where their text changes, one with units from bytes
 * to PB and one limited to KB and MB. Units step by 1000 and are chosen after rounding, so 999'499
 * gives 999 KB but 999'500 gives 1 MB.
 */
#include "MirelNotes/Preferences/ByteCountText.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct ByteCountTextCase {
    qint64 bytes;
    const char* text;
};

TEST(ByteCountText, FileSizeInDecimalUnitsAtEveryBoundary)
{
    // KB has no decimals, MB at most one and GB at most two, with trailing zeros dropped:
    // 1'234'567'890 becomes 1.23 GB. Negative counts read as zero.
    const ByteCountTextCase cases[] = {
        {std::numeric_limits<qint64>::min(), "Zero KB"},
        {-1, "Zero KB"},
        {0, "Zero KB"},
        {1, "1 byte"},
        {2, "2 bytes"},
        {999, "999 bytes"},
        {1000, "1 KB"},
        {1499, "1 KB"},
        {1500, "2 KB"},
        {999'499, "999 KB"},
        {999'500, "1 MB"},
        {1'000'000, "1 MB"},
        {1'050'000, "1.1 MB"},
        {1'500'000, "1.5 MB"},
        {999'949'999, "999.9 MB"},
        {999'950'000, "1 GB"},
        {1'234'567'890, "1.23 GB"},
        {1'000'000'000'000, "1 TB"},
        {2'500'000'000'000'000, "2.5 PB"},
        {std::numeric_limits<qint64>::max(), "9,223.37 PB"},
    };
    for (const ByteCountTextCase& c : cases)
        EXPECT_EQ(ByteCountText::fileSize(c.bytes), QString::fromUtf8(c.text)) << c.bytes;
}

TEST(ByteCountText, KilobytesOrMegabytesNeverShowsBytesOrGigabytes)
{
    // Zero and negative counts give a dash. Small counts are lifted to 1 KB, where rounding 499
    // would give 0, and large ones stay in MB with grouped digits.
    const ByteCountTextCase cases[] = {
        {std::numeric_limits<qint64>::min(), "—"},
        {-5, "—"},
        {0, "—"},
        {1, "1 KB"},
        {499, "1 KB"},
        {999, "1 KB"},
        {1000, "1 KB"},
        {1500, "2 KB"},
        {999'499, "999 KB"},
        {999'500, "1 MB"},
        {1'250'000, "1.3 MB"},
        {999'950'000, "1,000 MB"},
        {5'000'000'000, "5,000 MB"},
        {1'234'567'890'123, "1,234,567.9 MB"},
    };
    for (const ByteCountTextCase& c : cases)
        EXPECT_EQ(ByteCountText::kilobytesOrMegabytes(c.bytes), QString::fromUtf8(c.text)) << c.bytes;
}

} // namespace
