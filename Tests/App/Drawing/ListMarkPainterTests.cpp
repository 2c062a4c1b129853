// Rules, bullets and checkboxes on a real editor.
#include "../Editor/DrawingTestFixture.h"

#include "MirelNotes/Drawing/DrawListPainter.h"
#include "MirelNotes/Drawing/ListMarkPainter.h"
#include "MirelNotes/Renderer/QtStyleConversion.h"

#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <memory>

namespace {

class ListMarkPainterTest : public DrawingFixture {};

TEST(RuleWidth, NeverNegative)
{
    // Both the inset of 40 and the padding of 16 are taken off on each side: 640 - 80 - 32 = 528.
    // At 112 nothing is left, and at 60 the result would be -52, which is held at 0.
    EXPECT_DOUBLE_EQ(ListMarkPainter::ruleWidth(640, 40, 16), 528);
    EXPECT_DOUBLE_EQ(ListMarkPainter::ruleWidth(112, 40, 16), 0);
    EXPECT_DOUBLE_EQ(ListMarkPainter::ruleWidth(60, 40, 16), 0);
}

TEST_F(ListMarkPainterTest, TheRuleRunsAcrossTheTextColumnThroughItsLinesMiddle)
{
    EditorTextView& view = makeView(fixtureNote(), editing(), tall);
    const std::vector<const DrawItem*> rules = paint(view).of(DrawPass::rules);
    ASSERT_EQ(rules.size(), 1u);
    const QRectF line = firstLineOfBlock(view, at(view, QStringLiteral("---")));
    // The left edge is 40 + 16 = 56. The rule is 1 px high, so it starts half a pixel above the
    // line's middle to be centred on it.
    EXPECT_EQ(rules[0]->path.boundingRect(),
              QRectF(56, line.center().y() - 0.5, view.viewport()->width() - 80 - 32, 1));
}

TEST_F(ListMarkPainterTest, ARuleInAVeryNarrowViewHasNoWidth)
{
    EditorTextView& view = makeView(QStringLiteral("text\n\n---\n\nmore"), editing(), QSize(100, 300));
    const std::vector<const DrawItem*> rules = paint(view).of(DrawPass::rules);
    // At most 100 px less 112 leaves no room, yet the rule is still put in the frame as one item
    // of zero width.
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_GE(rules[0]->path.boundingRect().width(), 0);
    EXPECT_LE(rules[0]->path.boundingRect().width(), 0.001);
}

TEST_F(ListMarkPainterTest, BulletsSitOnTheirMarkersAndNestedOnesFurtherRight)
{
    EditorTextView& view = makeView(fixtureNote(), editing(), tall);
    const DrawList& frame = paint(view);
    std::vector<const DrawItem*> bullets = frame.of(DrawPass::bullets);
    const qsizetype markers[] = {at(view, QStringLiteral("- first")), at(view, QStringLiteral("- nested")),
                                 at(view, QStringLiteral("- deeper"))};
    // Only the first three bullets are compared with the markers, in document order, so the note
    // may hold more of them.
    ASSERT_GE(bullets.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(bullets[i]->text, QStringLiteral("\u2022"));
        EXPECT_NEAR(bullets[i]->rect.left(), xOf(view, markers[i]), 0.01) << i;
        EXPECT_NEAR(bullets[i]->rect.center().y(), firstLineOfBlock(view, markers[i]).center().y(), 0.01) << i;
    }
    EXPECT_LT(bullets[0]->rect.left(), bullets[1]->rect.left());
    EXPECT_LT(bullets[1]->rect.left(), bullets[2]->rect.left());
}

// The item replayed alone on a transparent picture of the area around its box.
QImage replayed(const DrawItem& item)
{
    // The 4 px margin leaves room for ink that reaches outside the item's rect, and toAlignedRect
    // rounds outwards so that no partly covered pixel is lost.
    const QRect area = item.rect.adjusted(-4, -4, 4, 4).toAlignedRect();
    QImage picture(area.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // Items carry document coordinates. Moving the area's corner to the picture's origin brings
    // the item into view wherever it sits in the note.
    painter.translate(-area.topLeft());
    DrawListPainter(painter).paint(item);
    return picture;
}

int inkedPixels(const QImage& picture)
{
    int inked = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            inked += qAlpha(picture.pixel(x, y)) > 0 ? 1 : 0;
    return inked;
}

// Bullets are shaped once per font, not at each paint: every bullet of a
// paint, and of the next, draws from the same glyphs, which show exactly the
// pixels the bullet's text shaped afresh shows.
TEST_F(ListMarkPainterTest, BulletsDrawFromGlyphsShapedOnceThatShowWhatTheTextShows)
{
    EditorTextView& view = makeView(fixtureNote(), editing(), tall);
    const std::vector<const DrawItem*> bullets = paint(view).of(DrawPass::bullets);
    ASSERT_GE(bullets.size(), 3u);
    // This is a shared owner, not a bare pointer. It keeps the layout alive across the next paint,
    // so an equal address at the end can't come from a new layout placed in freed memory.
    const std::shared_ptr<const QTextLayout> glyphs = bullets[0]->layout;
    ASSERT_TRUE(glyphs);
    for (const DrawItem* bullet : bullets) {
        EXPECT_EQ(bullet->layout, glyphs);
        DrawItem afresh = *bullet;
        // Without its layout the copy must be drawn from its text, which gives the picture to
        // compare with.
        afresh.layout.reset();
        const QImage shaped = replayed(*bullet);
        // Two blank pictures would also be equal, so the comparison below means something only if
        // the bullet left ink.
        EXPECT_GT(inkedPixels(shaped), 4) << "the bullet shows";
        EXPECT_EQ(shaped, replayed(afresh));
    }
    EXPECT_EQ(paint(view).of(DrawPass::bullets)[0]->layout, glyphs) << "the next paint shapes nothing again";
}

TEST_F(ListMarkPainterTest, CheckboxesInEveryStateSitInTheirBoxes)
{
    EditorTextView& view = makeView(fixtureNote(), editing(), tall);
    const DrawList& frame = paint(view);
    const std::vector<const DrawItem*> shapes = frame.of(DrawPass::checkboxes);
    // Default look (rounded checkmark, body text): unchecked 1 shape, checked 3, partial 2.
    ASSERT_EQ(shapes.size(), 6u);
    const qsizetype open = at(view, QStringLiteral("[ ] open"));
    const QRectF line = firstLineOfBlock(view, open);
    // The outline's path lies 0.75 px inside the box on each side, so it is widened by that much
    // to get the box back.
    const QRectF box = shapes[0]->path.boundingRect().adjusted(-0.75, -0.75, 0.75, 0.75);
    EXPECT_NEAR(box.left(), xOf(view, open) + 1, 0.01);
    EXPECT_NEAR(box.top(), line.top() + (line.height() - 15) / 2 + 3, 0.01);
    EXPECT_EQ(shapes[0]->kind, DrawItem::Kind::stroke);
    EXPECT_EQ(shapes[1]->kind, DrawItem::Kind::fill) << "the checked box is filled";
    EXPECT_EQ(shapes[3]->cap, Qt::RoundCap) << "then its tick";
    EXPECT_EQ(shapes[5]->kind, DrawItem::Kind::fill) << "the partial box's dash";
    EXPECT_EQ(shapes[0]->color.rgb(), QtStyleConversion::toQColor(palette(Theme::light).foreground).rgb());
}

TEST_F(ListMarkPainterTest, TheLookFollowsTheSettingsAtTheNextPaint)
{
    EditorOptions options = editing();
    options.gutterAccentColor = QColor(200, 40, 90);
    EditorTextView& view = makeView(fixtureNote(), options, tall);
    // The settings change after the view is made, and nothing but the next paint is asked for. The
    // painter must therefore read them at each paint.
    prefs->setCheckboxColorMode(CheckboxColorMode::accent);
    prefs->setCheckboxStyle(CheckboxStyle::circleDot);
    std::vector<const DrawItem*> shapes = paint(view).of(DrawPass::checkboxes);
    ASSERT_FALSE(shapes.empty());
    // rgb() leaves the alpha out, so this compares the colour but says nothing about its opacity.
    EXPECT_EQ(shapes[0]->color.rgb(), options.gutterAccentColor.rgb());
    EXPECT_EQ(shapes[1]->kind, DrawItem::Kind::stroke) << "the checked dot style strokes first";
    EXPECT_EQ(shapes[2]->kind, DrawItem::Kind::fill);
    prefs->setUseSystemCheckbox(true);
    shapes = paint(view).of(DrawPass::checkboxes);
    // A system checkbox is a single item that carries its state, so the three boxes give three
    // items in place of several shapes each.
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_EQ(shapes[0]->state, CheckboxState::unchecked);
    EXPECT_EQ(shapes[1]->state, CheckboxState::checked);
    EXPECT_EQ(shapes[2]->state, CheckboxState::indeterminate);
}

TEST_F(ListMarkPainterTest, OnlyTheVisibleOfThousandsOfCheckboxesAreDrawn)
{
    QString text;
    for (int i = 0; i < 2000; ++i)
        text += QStringLiteral("- [x] task %1\n").arg(i);
    // With one item per box, the number of items below is the number of boxes drawn.
    prefs->setUseSystemCheckbox(true);
    EditorTextView& view = makeView(text, editing(), QSize(400, 300));
    // Halfway down there are hidden boxes both above and below, so drawing too much in either
    // direction would show.
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() / 2);
    const std::vector<const DrawItem*> boxes = paint(view).of(DrawPass::checkboxes);
    EXPECT_GE(boxes.size(), 5u);
    EXPECT_LE(boxes.size(), 25u);
    const double top = view.verticalScrollBar()->value();
    for (const DrawItem* box : boxes) {
        // Item rects are in document coordinates, so they are held against the scroll position.
        // The view is 300 px high, and 30 px of slack on both sides admits rows that are partly
        // visible.
        EXPECT_GT(box->rect.bottom(), top - 30);
        EXPECT_LT(box->rect.top(), top + 330);
    }
}

} // namespace
