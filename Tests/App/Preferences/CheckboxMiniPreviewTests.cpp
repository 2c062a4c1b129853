/*
 * Checks the checkbox preview in two stages: how a colour mode and checked state become a look,
 * and how that look comes out as pixels. forMode() picks line colour, fill opacity and the inverse
 * flag, paints() turns these into three colours, and paint() draws them with the chosen style. The
 * drawing tests render into a transparent image and read single pixels, whose positions rely on
 * where the marks sit in a 14 by 14 canvas.
 */
#include "MirelNotes/Preferences/CheckboxMiniPreview.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <vector>

namespace {

const QColor primary = QColor::fromRgbF(0.9f, 0.9f, 0.9f, 1);
// Half transparent on purpose, so that a look which passes the accent on unchanged differs from
// the opaque one below.
const QColor accent = QColor::fromRgbF(0.2f, 0.4f, 0.8f, 0.5f);
const QColor opaqueAccent = QColor::fromRgbF(0.2f, 0.4f, 0.8f, 1);

// The colour is passed by value, so the shared constants keep their own alpha.
QColor at(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

TEST(CheckboxMiniPreviewLook, TheModeTableGivesColourOpacityAndInverseFill)
{
    struct Row {
        CheckboxColorMode mode;
        bool checked;
        CheckboxMiniPreviewLook expected;
    };
    // Being checked changes the look only in inverse mode, where the faint body colour gives way
    // to a solid accent. The accent is expected with full alpha although the one passed in has
    // 0.5.
    const std::vector<Row> rows{
        {CheckboxColorMode::bodyText, false, {at(primary, 0.8), 0.13, false}},
        {CheckboxColorMode::bodyText, true, {at(primary, 0.8), 0.13, false}},
        {CheckboxColorMode::accent, false, {opaqueAccent, 0.13, false}},
        {CheckboxColorMode::accent, true, {opaqueAccent, 0.13, false}},
        {CheckboxColorMode::inverse, false, {at(primary, 0.4), 0.13, false}},
        {CheckboxColorMode::inverse, true, {opaqueAccent, 1.0, true}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(rawValue(row.mode).toStdString() + (row.checked ? " checked" : " unchecked"));
        const CheckboxMiniPreviewLook look = CheckboxMiniPreviewLook::forMode(row.mode, row.checked, primary, accent);
        EXPECT_EQ(look.color, row.expected.color);
        EXPECT_EQ(look.fillOpacity, row.expected.fillOpacity);
        EXPECT_EQ(look.inverseFill, row.expected.inverseFill);
    }
}

TEST(CheckboxMiniPreviewLook, PaintsTintTheFillAndWhitenOnlyTheInverseMark)
{
    const CheckboxMiniPreviewLook tinted{at(primary, 0.8), 0.13, false};
    const auto paints = tinted.paints();
    EXPECT_EQ(paints.line, at(primary, 0.8));
    // The fill opacity multiplies the alpha the colour already has: 0.8 * 0.13 = 0.104.
    EXPECT_NEAR(paints.fill.alphaF(), 0.8 * 0.13, 0.01);
    // rgb() leaves alpha out, so this checks that the fill is thinned but keeps its hue.
    EXPECT_EQ(paints.fill.rgb(), primary.rgb());
    EXPECT_EQ(paints.mark, at(primary, 0.8));
    const CheckboxMiniPreviewLook inverse{opaqueAccent, 1.0, true};
    EXPECT_EQ(inverse.paints().mark, QColor::fromRgbF(1, 1, 1, 0.92f));
    EXPECT_EQ(inverse.paints().fill, opaqueAccent);
}

QImage drawn(CheckboxStyle style, bool checked, const CheckboxMiniPreviewLook& look, QSize size = QSize(14, 14))
{
    // Four image pixels per canvas unit give thin strokes a solid core, so one pixel can be read
    // without hitting a blended edge.
    QImage image(size * 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(4, 4);
    CheckboxMiniPreview::paint(painter, size, style, checked, look);
    // The painter has to let go of the image before it is returned and read.
    painter.end();
    return image;
}

// Points in the 14 × 14 canvas, read from a drawing at four times the size.
QColor pixel(const QImage& image, QPointF point)
{
    // Canvas point (3.5, 11), for instance, is read at image pixel (14, 44).
    return image.pixelColor((point * 4).toPoint());
}

TEST(CheckboxMiniPreview, InverseIsASolidShapeWithAWhiteMarkAndItsTwinAnOutline)
{
    const CheckboxMiniPreviewLook checked = CheckboxMiniPreviewLook::forMode(CheckboxColorMode::inverse, true, primary, accent);
    const QImage solid = drawn(CheckboxStyle::roundedCheckmark, true, checked);
    EXPECT_EQ(pixel(solid, QPointF(3.5, 11)).rgb(), opaqueAccent.rgb()); // inside, away from the tick
    const QColor onTick = pixel(solid, QPointF(6.5, 9.5));
    // White at 0.92 over the accent gives about 0.94 red and 0.95 green, against 0.2 and 0.4
    // without the mark. Blue is left out because the accent is already at 0.8 there.
    EXPECT_GT(onTick.redF(), 0.85);
    EXPECT_GT(onTick.greenF(), 0.85);

    const CheckboxMiniPreviewLook unchecked =
        CheckboxMiniPreviewLook::forMode(CheckboxColorMode::inverse, false, primary, accent);
    const QImage open = drawn(CheckboxStyle::roundedCheckmark, false, unchecked);
    EXPECT_EQ(pixel(open, QPointF(7, 7)).alpha(), 0); // never filled
    EXPECT_EQ(pixel(open, QPointF(3.5, 11)).alpha(), 0);
    EXPECT_GT(pixel(open, QPointF(7, 1.5)).alpha(), 0); // the outline
}

TEST(CheckboxMiniPreview, ACheckedTintedBoxIsFaintInsideWithAFullMark)
{
    const CheckboxMiniPreviewLook look = CheckboxMiniPreviewLook::forMode(CheckboxColorMode::accent, true, primary, accent);
    struct Row {
        CheckboxStyle style;
        QPointF inside; // clear of the outline and the mark
        QPointF onMark;
    };
    // The tick bends at (6.5, 9.5), while the dot and the cross both cover the centre. For the
    // dot, (4, 9.5) lies about 3.9 from the centre, beyond its radius of 3.08 but within the
    // circle.
    const std::vector<Row> rows{
        {CheckboxStyle::roundedCheckmark, QPointF(9.5, 10), QPointF(6.5, 9.5)},
        {CheckboxStyle::squareCheckmark, QPointF(9.5, 10), QPointF(6.5, 9.5)},
        {CheckboxStyle::circleTick, QPointF(9.5, 10), QPointF(6.5, 9.5)},
        {CheckboxStyle::circleDot, QPointF(4, 9.5), QPointF(7, 7)},
        {CheckboxStyle::roundedCross, QPointF(7, 10), QPointF(7, 7)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(rawValue(row.style).toStdString());
        const QImage image = drawn(row.style, true, look);
        EXPECT_NEAR(pixel(image, row.inside).alphaF(), 0.13, 0.01);
        EXPECT_EQ(pixel(image, row.onMark).rgba(), opaqueAccent.rgba());
    }
}

TEST(CheckboxMiniPreview, ANonSquareCanvasDrawsNothingPastTheSquare)
{
    const CheckboxMiniPreviewLook look = CheckboxMiniPreviewLook::forMode(CheckboxColorMode::accent, true, primary, accent);
    const QImage image = drawn(CheckboxStyle::squareCheckmark, true, look, QSize(30, 14));
    // Starts at image column 56, the right edge of a 14 by 14 square, and checks the rest of the
    // 30 wide canvas.
    for (int x = 14 * 4; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y)
            ASSERT_EQ(image.pixelColor(x, y).alpha(), 0) << x << ", " << y;
    }
}

} // namespace
