#include "MirelNotes/Preview/PreviewDecorationStyle.h"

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
        const std::optional<double> size = PDS::eyeDiameter(QRectF(QPointF(5, 5), c.image));
        ASSERT_EQ(size.has_value(), c.expected.has_value()) << c.image.width() << "x" << c.image.height();
        if (size) {
            EXPECT_NEAR(*size, *c.expected, 1e-9);
        }
    }
}

TEST(PreviewDecorationStyle, TheCheckboxAccentIsClampedToTheWorkspaceColours)
{
    QPalette palette;
    palette.setColor(QPalette::Highlight, QColor(1, 2, 3));
    const auto& colors = AppPreferences::tabGroupColors();
    const auto accentOf = [&](size_t index) { return QtStyleConversion::toQColor(colors[index].normal).rgb(); };
    EXPECT_EQ(PDS::checkboxAccent(std::nullopt, palette), QColor(1, 2, 3));
    EXPECT_EQ(PDS::checkboxAccent(25, palette).rgb(), accentOf(19));
    EXPECT_EQ(PDS::checkboxAccent(-4, palette).rgb(), accentOf(0));
    EXPECT_EQ(PDS::checkboxAccent(7, palette).rgb(), accentOf(7));
    EXPECT_EQ(PDS::checkboxAccent(7, palette).alphaF(), 1.0);
}

TEST(PreviewDecorationStyle, ImagesAreOnlyScaledDown)
{
    const QRectF run(40, 100, 10, 20);
    // A 600-wide view with inset 40 leaves 504 points.
    EXPECT_EQ(PDS::imageRect(run, {1008, 500}, std::nullopt, 40, 600), QRectF(40, 102, 504, 250));
    EXPECT_EQ(PDS::imageRect(run, {200, 100}, 400.0, 40, 600), QRectF(40, 102, 200, 100));
    EXPECT_EQ(PDS::imageRect(run, {400, 100}, 100.0, 40, 600), QRectF(40, 102, 100, 25));
    EXPECT_EQ(PDS::imageRect(run, {400, 100}, 100.0, 40, 50).size(), QSizeF(0, 0)); // no room at all
}

TEST(PreviewDecorationStyle, EmojiSizesAreHeldToTheLine)
{
    const QRectF line(10, 0, 30, 24);
    EXPECT_EQ(PDS::emojiSize(0, line), 1.0);
    EXPECT_EQ(PDS::emojiSize(5000, line), 24.0);
    EXPECT_EQ(PDS::emojiSize(16, line), 16.0);
    EXPECT_EQ(PDS::emojiSize(std::nan(""), line), 24.0);
    EXPECT_EQ(PDS::emojiRect(line, 20), QRectF(10, 0, 24, 24));
}

TEST(PreviewDecorationStyle, TheBrokenMarkSitsInsideTheRunsCorner)
{
    EXPECT_EQ(PDS::brokenMarkRect(QRectF(40, 200, 520, 60)), QRectF(42, 202, 16, 16));
}

} // namespace
