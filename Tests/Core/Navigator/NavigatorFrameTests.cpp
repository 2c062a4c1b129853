/*
 * Covers the text form of the navigator window's frame and the choice of a frame when none can be
 * restored. Formatted text has to parse back to the same rectangle, and parsing also depends on
 * the screens present, since a frame that lies on none of them is refused.
 */
#include "MirelNotesCore/Navigator/NavigatorFrame.h"

#include <gtest/gtest.h>

namespace {

// The second screen begins at x = 1920, directly right of the first.
const QList<QRectF> screens{QRectF(0, 25, 1920, 1055), QRectF(1920, 0, 1280, 800)};

// -0.1 has no exact binary form, so this catches output with a long tail of digits.
TEST(NavigatorFrame, FormatsShortestNumbersWithADecimalPlace)
{
    EXPECT_EQ(NavigatorFrame::formatFrame(QRectF(10, 20.5, 1400, 700)), QStringLiteral("10.0,20.5,1400.0,700.0"));
    EXPECT_EQ(NavigatorFrame::formatFrame(QRectF(-0.1, 0, 1, 2)), QStringLiteral("-0.1,0.0,1.0,2.0"));
}

TEST(NavigatorFrame, ParsesOnlyFourFinitePositiveSizedNumbersOnAScreen)
{
    struct Row {
        const char* text;
        std::optional<QRectF> expected;
    };
    const std::vector<Row> rows{
        {"10.0,20.5,1400.0,700.0", QRectF(10, 20.5, 1400, 700)},
        {"10,,20,x,1400,700", QRectF(10, 20, 1400, 700)},   // empty and text parts skipped
        {"10,20,1400", std::nullopt},                       // three numbers
        {"10,20,1400,700,5", std::nullopt},                 // five numbers
        {"nan,20,1400,700", std::nullopt},                   // NaN is skipped: three numbers left
        {"inf,20,1400,700,0", std::nullopt},
        {"10,20,0,700", std::nullopt},                       // no width
        {"10,20,1400,-1", std::nullopt},
        {"5000,5000,100,100", std::nullopt},                 // on no screen
        {"2000,100,300,300", QRectF(2000, 100, 300, 300)},   // on the second screen
        {"", std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(NavigatorFrame::parseFrame(QString::fromLatin1(row.text), screens), row.expected) << row.text;
    // The top edge lies above the first screen, so a frame has to overlap a screen, not fit inside
    // it.
    const QRectF frame(33.25, -10, 999.5, 640);
    EXPECT_EQ(NavigatorFrame::parseFrame(NavigatorFrame::formatFrame(frame), screens), frame);
}

// The width is 1400 or the screen's if that is less; the height is four fifths, rounded. For 1600
// by 801: x = 1920 + (1600 - 1400) / 2 = 2020, height 640.8 becomes 641, and y = 100 + (801 - 641)
// / 2 = 180.
TEST(NavigatorFrame, DefaultIsCentredOnTheMainScreenWhereverItIs)
{
    EXPECT_EQ(NavigatorFrame::defaultFrame(QRectF(1920, 100, 1600, 801)), QRectF(2020, 180, 1400, 641));
    // Narrower screens (a 1366 or 1280 laptop): the window fits, not its left part cut off.
    EXPECT_EQ(NavigatorFrame::defaultFrame(QRectF(1920, 100, 1280, 801)), QRectF(1920, 180, 1280, 641));
    EXPECT_EQ(NavigatorFrame::defaultFrame(QRectF(0, 0, 1000, 1000)), QRectF(0, 100, 1000, 800));
    EXPECT_EQ(NavigatorFrame::defaultFrame(std::nullopt), std::nullopt);
    // Three numbers don't parse, so the default frame is used.
    EXPECT_EQ(NavigatorFrame::restoredFrame(QStringLiteral("1,2,3"), screens, QRectF(0, 0, 1000, 1000)),
              QRectF(0, 100, 1000, 800));
}

} // namespace
