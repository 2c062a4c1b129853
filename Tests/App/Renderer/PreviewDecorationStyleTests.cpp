/*
 * Pins down the geometry, state and colour rules of the preview's decorations by calling each
 * helper with fixed rectangles and comparing against worked numbers. Nothing is rendered and no
 * test shares state with another, so a failure points straight at one formula. The inputs pair
 * ordinary values with extremes such as zero sizes, NaN and views narrower than their insets.
 */
#include "MirelNotes/Renderer/Preview/PreviewDecorationStyle.h"

#include "MirelNotes/Renderer/QtStyleConversion.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <gtest/gtest.h>

namespace PDS = PreviewDecorationStyle;

namespace {

TEST(PreviewDecorationStyle, TheEyeAppearsFromAbout42PointsAndStaysAt44)
{
    struct Case {
        QSizeF image;
        std::optional<double> expected;
    };
    for (const Case& c : {Case{{42, 400}, std::nullopt}, Case{{400, 42}, std::nullopt},
                          Case{{42.2, 42.2}, 0.38 * 42.2}, Case{{100, 60}, 0.38 * 60}, Case{{1000, 800}, 44.0},
                          Case{{0, 0}, std::nullopt}}) {
        // The diameter is 0.38 of the shorter side. A side of 42 gives 15.96 and no eye, 42.2
        // gives 16.036 and an eye, and 800 would give 304 but is held at 44.
        const std::optional<double> size = PDS::eyeDiameter(QRectF(QPointF(5, 5), c.image));
        ASSERT_EQ(size.has_value(), c.expected.has_value()) << c.image.width() << "x" << c.image.height();
        if (size) {
            EXPECT_NEAR(*size, *c.expected, 1e-9);
        }
    }
}

TEST(PreviewDecorationStyle, CheckboxBoxStateAndAccent)
{
    const QRectF box = PDS::checkboxBox(QRectF(100, 50, 8, 21));
    EXPECT_EQ(box, QRectF(101, 56, 15, 15));
    // Values outside 0 to 2 fall back to state 0, on both sides of the range.
    for (auto [value, state] : std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}})
        EXPECT_EQ(PDS::checkboxState(value), state) << value;

    QPalette palette;
    palette.setColor(QPalette::Highlight, QColor(1, 2, 3));
    const auto& colors = AppPreferences::tabGroupColors();
    const auto accentOf = [&](size_t index) { return QtStyleConversion::toQColor(colors[index].normal).rgb(); };
    EXPECT_EQ(PDS::checkboxAccent(std::nullopt, palette), QColor(1, 2, 3));
    // Group numbers are clamped to the colour table: 25 lands on index 19 and -4 on index 0.
    // Without a group the palette's highlight is used.
    EXPECT_EQ(PDS::checkboxAccent(25, palette).rgb(), accentOf(19));
    EXPECT_EQ(PDS::checkboxAccent(-4, palette).rgb(), accentOf(0));
    EXPECT_EQ(PDS::checkboxAccent(7, palette).rgb(), accentOf(7));
    EXPECT_EQ(PDS::checkboxAccent(7, palette).alphaF(), 1.0);

    const QColor accent(200, 0, 0), body(20, 20, 20);
    EXPECT_EQ(PDS::checkboxColor(CheckboxColorMode::accent, accent, body), accent);
    EXPECT_EQ(PDS::checkboxColor(CheckboxColorMode::bodyText, accent, body), body);
    EXPECT_EQ(PDS::checkboxColor(CheckboxColorMode::inverse, accent, body), body);
}

TEST(PreviewDecorationStyle, ImagesAreOnlyScaledDown)
{
    // The 504 is 600 less two insets of 40 and a further 16. A 1008 by 500 image is therefore
    // halved to 504 by 250, and its top sits 2 below the run's.
    const QRectF run(40, 100, 10, 20);
    // A 600-wide view with inset 40 leaves 504 points.
    EXPECT_EQ(PDS::imageRect(run, {1008, 500}, std::nullopt, 40, 600), QRectF(40, 102, 504, 250));
    // A requested width of 400 does not enlarge an image that is 200 wide.
    EXPECT_EQ(PDS::imageRect(run, {200, 100}, 400.0, 40, 600), QRectF(40, 102, 200, 100));
    EXPECT_EQ(PDS::imageRect(run, {400, 100}, 100.0, 40, 600), QRectF(40, 102, 100, 25));
    EXPECT_EQ(PDS::imageRect(run, {400, 100}, 100.0, 40, 50).size(), QSizeF(0, 0)); // no room at all
}

TEST(PreviewDecorationStyle, EmojiSizesAreHeldToTheLine)
{
    const QRectF line(10, 0, 30, 24);
    // Sizes are held between 1 and the line's height of 24, and NaN takes the line's height.
    EXPECT_EQ(PDS::emojiSize(0, line), 1.0);
    EXPECT_EQ(PDS::emojiSize(5000, line), 24.0);
    EXPECT_EQ(PDS::emojiSize(16, line), 16.0);
    EXPECT_EQ(PDS::emojiSize(std::nan(""), line), 24.0);
    EXPECT_EQ(PDS::emojiRect(line, 20), QRectF(10, 0, 24, 24));
}

TEST(PreviewDecorationStyle, BandsBarsRulesAndLabels)
{
    const QRectF run(40, 200, 520, 60);
    EXPECT_EQ(PDS::bandRect(run, 40, 600), QRectF(40, 200, 520, 60));
    EXPECT_EQ(PDS::calloutBarRect(run, 40), QRectF(42, 200, 3, 60));
    EXPECT_EQ(PDS::calloutFillAlpha(QString()), 0.06);
    EXPECT_EQ(PDS::calloutFillAlpha(QStringLiteral("note")), 0.08);
    const auto [from, to] = PDS::ruleLine(run, 40, 600);
    // Both ends sit 8 inside the inset: 40 + 8 = 48 and 600 - 40 - 8 = 552. The height is the
    // run's middle, 200 + 30.
    EXPECT_EQ(from, QPointF(48, 230));
    EXPECT_EQ(to, QPointF(552, 230));
    // At width 50 the right end would fall at 50 - 40 - 8 = 2, left of the start, so it is held at
    // 48.
    EXPECT_EQ(PDS::ruleLine(run, 40, 50).second.x(), 48); // never a negative length
    // The label's width of 30 is taken from the same right edge as the rule: 552 - 30 = 522.
    EXPECT_EQ(PDS::languageLabelOrigin(run, 40, 600, 30), QPointF(522, 204));
    EXPECT_EQ(PDS::calloutIconRect(run, 40), QRectF(48, 204, 14, 14));
    EXPECT_EQ(PDS::inlineCodePill(QRectF(100, 10, 50, 20), 10), QRectF(98, 15, 54, 17));
    EXPECT_EQ(PDS::brokenMarkRect(run), QRectF(42, 202, 16, 16));
}

} // namespace
