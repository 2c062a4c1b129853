/*
 * Checks how a checkbox is drawn, from the choice of colours to the finished shapes. The lightness
 * and colour functions are called directly with tables of inputs and exact results. The list tests
 * go through draw(), which has addShapes fill a fresh DrawList for one style and state, then
 * compare the kinds in order or look into single items. The geometry test skips the list and
 * measures the paths of the marks.
 */
#include "MirelNotes/Drawing/CheckboxVisual.h"

#include <gtest/gtest.h>

namespace {

TEST(CheckboxIsLight, WeightedSumAboveOneHalfInSRGB)
{
    struct Row {
        QColor color;
        bool light;
    };
    // The sum is 0.299 red + 0.587 green + 0.114 blue. For a grey it equals the grey level, so
    // 0.49 and 0.51 close in on the threshold from both sides. The HSV row is about red 1, green
    // 0.9, blue 0: 0.299 + 0.528 = 0.827.
    const Row rows[] = {
        {Qt::white, true},
        {Qt::black, false},
        {QColor::fromRgbF(1, 1, 0), true},        // 0.886
        {QColor::fromRgbF(0, 0, 1), false},       // 0.114
        {QColor::fromRgbF(0, 1, 0), true},        // 0.587
        {QColor::fromRgbF(1, 0, 0), false},       // 0.299
        {QColor::fromRgbF(0.49, 0.49, 0.49), false},
        {QColor::fromRgbF(0.51, 0.51, 0.51), true},
        {QColor::fromHsvF(0.15, 1, 1), true},     // converted from HSV first
        {QColor(), false},                        // invalid
    };
    for (const Row& row : rows)
        EXPECT_EQ(CheckboxVisual::isLight(row.color), row.light) << qPrintable(row.color.name());
}

QColor alpha(QColor color, double a)
{
    color.setAlphaF(float(a));
    return color;
}

TEST(CheckboxColors, EveryModeWithLightAndDarkAccents)
{
    const QColor fg(30, 30, 30);
    const QColor light(250, 220, 90);
    const QColor dark(40, 60, 160);
    using C = CheckboxVisual::Colors;
    struct Row {
        CheckboxColorMode mode;
        CheckboxState state;
        QColor accent;
        C expected;
    };
    // Body text ignores the accent. Inverse uses it only when checked, and the mark then contrasts
    // with the fill: by the weights above, light scores about 0.84 and gets a nearly black mark,
    // dark about 0.26 and gets a nearly white one. Otherwise inverse falls back to the text colour
    // with no fill.
    const Row rows[] = {
        {CheckboxColorMode::bodyText, CheckboxState::checked, light, C{fg, alpha(fg, 0.13), alpha(fg, 0.9)}},
        {CheckboxColorMode::bodyText, CheckboxState::unchecked, dark, C{fg, alpha(fg, 0.13), alpha(fg, 0.9)}},
        {CheckboxColorMode::accent, CheckboxState::checked, light, C{light, alpha(light, 0.13), alpha(light, 0.9)}},
        {CheckboxColorMode::accent, CheckboxState::indeterminate, dark, C{dark, alpha(dark, 0.13), alpha(dark, 0.9)}},
        {CheckboxColorMode::inverse, CheckboxState::checked, light, C{light, light, QColor::fromRgbF(0, 0, 0, 0.85f)}},
        {CheckboxColorMode::inverse, CheckboxState::checked, dark, C{dark, dark, QColor::fromRgbF(1, 1, 1, 0.92f)}},
        {CheckboxColorMode::inverse, CheckboxState::unchecked, light,
         C{alpha(fg, 0.4), QColor(Qt::transparent), alpha(fg, 0.9)}},
        {CheckboxColorMode::inverse, CheckboxState::indeterminate, dark,
         C{alpha(fg, 0.4), QColor(Qt::transparent), alpha(fg, 0.9)}},
    };
    for (const Row& row : rows) {
        const C got = CheckboxVisual::colors(row.mode, row.state, row.accent, fg);
        EXPECT_EQ(got.border, row.expected.border) << int(row.mode) << int(row.state);
        EXPECT_EQ(got.fill, row.expected.fill) << int(row.mode) << int(row.state);
        EXPECT_EQ(got.mark, row.expected.mark) << int(row.mode) << int(row.state);
    }
}

struct Shapes {
    DrawList list;
    // Keeps the order of the list, so comparing the result also checks the sequence and number of
    // items.
    std::vector<DrawItem::Kind> kinds() const
    {
        std::vector<DrawItem::Kind> found;
        for (const DrawItem& item : list.items())
            found.push_back(item.kind);
        return found;
    }
};

// The box starts at (10, 20) and not at the origin, so an outline that lost the box's position
// would fail the checks below.
Shapes draw(CheckboxStyle style, CheckboxState state, bool system = false)
{
    Shapes shapes;
    CheckboxVisual::Look look{system, style, CheckboxColorMode::bodyText, Qt::blue, Qt::black, {}, {}};
    CheckboxVisual::addShapes(QRectF(10, 20, 15, 15), state, look, DrawPass::checkboxes, shapes.list);
    return shapes;
}

using K = DrawItem::Kind;

TEST(CheckboxShapes, EachStyleAndState)
{
    const CheckboxStyle ticked[] = {CheckboxStyle::roundedCheckmark, CheckboxStyle::squareCheckmark,
                                    CheckboxStyle::circleTick};
    for (const CheckboxStyle style : ticked) {
        const Shapes checked = draw(style, CheckboxState::checked);
        // Ends the test on a mismatch, because the lines below index items 1 and 2: the outline,
        // 1.5 wide, and the tick after it.
        ASSERT_EQ(checked.kinds(), (std::vector<K>{K::fill, K::stroke, K::stroke})) << int(style);
        const DrawItem& tick = checked.list.items()[2];
        EXPECT_EQ(tick.cap, Qt::RoundCap);
        EXPECT_EQ(tick.join, Qt::RoundJoin);
        EXPECT_DOUBLE_EQ(tick.lineWidth, 1.75);
        EXPECT_DOUBLE_EQ(checked.list.items()[1].lineWidth, 1.5);
    }
    EXPECT_EQ(draw(CheckboxStyle::circleDot, CheckboxState::checked).kinds(), (std::vector<K>{K::stroke, K::fill}));
    EXPECT_EQ(draw(CheckboxStyle::roundedCross, CheckboxState::checked).kinds(),
              (std::vector<K>{K::fill, K::stroke, K::stroke}));
    const CheckboxStyle all[] = {CheckboxStyle::roundedCheckmark, CheckboxStyle::squareCheckmark,
                                 CheckboxStyle::circleTick, CheckboxStyle::circleDot, CheckboxStyle::roundedCross};
    for (const CheckboxStyle style : all) {
        EXPECT_EQ(draw(style, CheckboxState::unchecked).kinds(), (std::vector<K>{K::stroke})) << int(style);
        EXPECT_EQ(draw(style, CheckboxState::indeterminate).kinds(), (std::vector<K>{K::stroke, K::fill}))
            << "every drawn style shows the dash";
        // Half of the 1.5 line width is 0.75, so the stroke's outer edge falls on the edge of the
        // box: 10 + 0.75 = 10.75 and 15 - 2 * 0.75 = 13.5.
        const QRectF outline = draw(style, CheckboxState::unchecked).list.items()[0].path.boundingRect();
        EXPECT_EQ(outline, QRectF(10.75, 20.75, 13.5, 13.5)) << "inset by 0.75 on each side";
    }
}

TEST(CheckboxShapes, TickDashDotAndCrossGeometry)
{
    const QRectF r(0, 0, 13.5, 13.5);
    // tick and dash are given this full box, dot and cross the inset outline r; both share the
    // centre (6.75, 6.75).
    const QRectF box = r.adjusted(-0.75, -0.75, 0.75, 0.75); // the 15-point box around it
    const CheckboxVisual::Marks marks;
    const QPainterPath tick = CheckboxVisual::tick(box, marks);
    ASSERT_EQ(tick.elementCount(), 3);
    EXPECT_EQ(QPointF(tick.elementAt(0)), QPointF(3, 6.75));
    EXPECT_EQ(QPointF(tick.elementAt(1)), QPointF(6.25, 10.5)) << "down to the bottom middle";
    EXPECT_EQ(QPointF(tick.elementAt(2)), QPointF(11, 2.5)) << "then up to the top right";
    // The dash is 7.425 wide, which is 0.55 of the inset side of 13.5 and not of the 15-point box
    // passed in, and runs from y 5.875 to 7.625 around the centre.
    EXPECT_EQ(CheckboxVisual::dash(box, marks).boundingRect(), QRectF(6.75 - 0.55 * 13.5 / 2, 6.75 - 0.875, 0.55 * 13.5, 1.75));
    const QRectF dot = CheckboxVisual::dot(r).boundingRect();
    EXPECT_NEAR(dot.width(), 2 * 0.28 * 13.5, 1e-9);
    EXPECT_EQ(dot.center(), r.center());
    const QPainterPath cross = CheckboxVisual::cross(r);
    EXPECT_EQ(cross.boundingRect(), QRectF(3.5, 3.5, 6.5, 6.5));
}

TEST(CheckboxShapes, TheSystemCheckboxCarriesItsState)
{
    for (const CheckboxState state : {CheckboxState::unchecked, CheckboxState::checked, CheckboxState::indeterminate}) {
        // The system flag overrides the style: circleDot adds no outline or dot, and the one item
        // covers the whole box without the 0.75 inset.
        const Shapes shapes = draw(CheckboxStyle::circleDot, state, true);
        ASSERT_EQ(shapes.kinds(), (std::vector<K>{K::systemCheckbox}));
        EXPECT_EQ(shapes.list.items()[0].state, state);
        EXPECT_EQ(shapes.list.items()[0].rect, QRectF(10, 20, 15, 15));
    }
}

} // namespace
