/*
 * Renders a Markdown sample in a real preview widget, then checks the painted pixels against the
 * list of items the view says it drew. Opening a text sets it, renders it, waits for the window
 * and grabs the viewport into an image. Tests then pick items by pass and kind, sample the image
 * at their positions and compare with the colour expected after blending over the page background.
 * Whatever changes the view's look must be followed by another paint, because the image and the
 * last frame are both snapshots.
 */
#include "RendererFixture.h"

#include "MirelNotes/Renderer/Preview/PreviewTextView2.h"
#include "MirelNotes/Renderer/QtStyleConversion.h"
#include "Support/TestEnvironment.h"

#include <QPainterPathStroker>
#include <QTest>

namespace {

// The tests count on this content: three tasks in the order open, done, partial, two plain bullets
// with the second nested, and four body rows in the table. Changing it means changing their
// numbers and index choices.
const QString fixture = QStringLiteral(
    "# Heading\n\n"
    "> [!note] A callout\n> with a body line\n\n"
    "> a plain quote\n\n"
    "```cpp\nint main() { return 0; }\n```\n\n"
    "Some `inline code` here.\n\n"
    "---\n\n"
    "- first\n  - nested\n\n"
    "- [ ] open task\n- [x] done task\n- [-] partial task\n\n"
    "| Name | Value |\n|---|---|\n| a | 1 |\n| b | 2 |\n| c | 3 |\n| d | 4 |\n\n"
    "End.\n");

// The largest difference of one channel, from 0 to 1, with alpha ignored. A limit of 0.04 allows
// about 10 steps of 255, which leaves room for rounding and blending.
double distance(const QColor& a, const QColor& b)
{
    return std::max({std::abs(a.redF() - b.redF()), std::abs(a.greenF() - b.greenF()), std::abs(a.blueF() - b.blueF())});
}

// Ordinary alpha blending with the bottom taken as opaque. White at alpha 0.25 over black gives
// 0.25 in each channel.
QColor over(const QColor& top, const QColor& bottom)
{
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + bottom.redF() * (1 - a)),
                            float(top.greenF() * a + bottom.greenF() * (1 - a)),
                            float(top.blueF() * a + bottom.blueF() * (1 - a)));
}

class PreviewPainterTest : public RendererFixture {
protected:
    void SetUp() override
    {
        RendererFixture::SetUp();
        // Stripes and both kinds of table line are switched on explicitly, since the table test
        // counts the items they produce.
        prefs->setTableStripedRows(true);
        prefs->setShowTableColumnLines(true);
        prefs->setShowTableRowLines(true);
        view = std::make_unique<PreviewTextView2>();
        view->resize(700, 1400);
        // The horizontal inset of 40 is also where the raw mode test begins looking for text.
        view->setInset(40, 24);
    }

    void open(const QString& text)
    {
        view->setText(text);
        // Rendering comes after the text is set and before the window shows, so the first exposed
        // frame already has its styles.
        view->renderer().render(*view);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        paint();
    }

    void paint()
    {
        // Repainting is immediate, and the grab paints the viewport once more into the image. Both
        // happen after any change a test has made, so the image and the view's last frame describe
        // the same state.
        view->viewport()->repaint();
        frame = view->viewport()->grab().toImage();
    }

    QColor pixel(QPointF document) const
    {
        // Items are in document coordinates and the image in viewport coordinates, so the vertical
        // scroll offset is subtracted. The point is rounded to the nearest whole pixel, with one
        // point taken as one image pixel.
        return frame.pixelColor((document - QPointF(0, view->scrollOffset())).toPoint());
    }

    QColor background() const
    {
        QColor color = QtStyleConversion::toQColor(palette(prefs->theme()).background);
        color.setAlphaF(1);
        return color;
    }

    // The pointers come from the view's last frame, so they are fetched again after each paint. A
    // test that needs a position later copies the rectangle first.
    std::vector<const DrawItem*> items(DrawPass pass, DrawItem::Kind kind) const
    {
        std::vector<const DrawItem*> found;
        for (const DrawItem* item : view->lastFrame().of(pass))
            if (item->kind == kind)
                found.push_back(item);
        return found;
    }

    // A point well inside a fill and clear of every stroke and text of its pass.
    std::optional<QPointF> clearInside(const DrawItem& fill, DrawPass pass) const
    {
        QPainterPath blocked;
        QPainterPathStroker stroker;
        // A width of 2.5 blocks 1.25 on each side of a stroke's path, which keeps samples off its
        // softened edge. Text rectangles get a margin of 2 for the same reason.
        stroker.setWidth(2.5);
        for (const DrawItem* item : view->lastFrame().of(pass)) {
            if (item->kind == DrawItem::Kind::stroke)
                blocked.addPath(stroker.createStroke(item->path));
            if (item->kind == DrawItem::Kind::text)
                blocked.addRect(item->rect.adjusted(-2, -2, 2, 2));
        }
        // Rows are tried from the top and each row from right to left, so the result is the
        // topmost clear spot and the rightmost within that row. A box under 4 wide or high never
        // enters the loops and gives no point.
        const QRectF box = fill.path.boundingRect();
        for (double y = box.top() + 2; y <= box.bottom() - 2; y += 1)
            for (double x = box.right() - 2; x >= box.left() + 2; x -= 1) {
                const QPointF p(x + 0.5, y + 0.5);
                // A whole 2 by 2 area must fit, not just the point, because rounding to a pixel
                // can shift the sample by half a point.
                const QRectF area(p - QPointF(1, 1), QSizeF(2, 2));
                if (fill.path.contains(area) && !blocked.intersects(area))
                    return p;
            }
        return std::nullopt;
    }

    std::unique_ptr<PreviewTextView2> view;
    QImage frame;
};

TEST_F(PreviewPainterTest, CheckboxesInEveryStyleAndColourMode)
{
    open(fixture);
    // Counts the fills really compared. The loop skips fills that are faint, small or fully
    // covered, so without this count the test could pass having checked nothing.
    int sampled = 0;
    for (CheckboxColorMode mode : checkboxColorModeCases()) {
        for (CheckboxStyle style : checkboxStyleCases()) {
            // These are plain members, so the new look reaches the frame through the paint below,
            // and the items are read after it.
            view->checkboxStyle = style;
            view->checkboxColorMode = mode;
            view->accentGroup = 3;
            paint();
            const auto fills = items(DrawPass::checkboxes, DrawItem::Kind::fill);
            ASSERT_FALSE(view->lastFrame().of(DrawPass::checkboxes).empty());
            for (const DrawItem* fill : fills) {
                if (fill->color.alphaF() < 0.05 || fill->path.boundingRect().width() < 6)
                    continue; // clear, or a dot too small to sample clear of its edge
                const std::optional<QPointF> inside = clearInside(*fill, DrawPass::checkboxes);
                if (!inside)
                    continue;
                ++sampled;
                EXPECT_LT(distance(pixel(*inside), over(fill->color, background())), 0.04)
                    << rawValue(style).toStdString() << " " << rawValue(mode).toStdString();
            }
            // Each box sits on its task's first line.
            const qsizetype open = view->text().indexOf(QStringLiteral("- [ ]"));
            // The first stroke belongs to the open task, the first task in the text. Its centre
            // must lie less than one line height from that line's centre.
            const QRectF line = *view->segmentRect({open, open + 1});
            const auto strokes = view->lastFrame().of(DrawPass::checkboxes);
            ASSERT_FALSE(strokes.empty());
            EXPECT_LT(std::abs(strokes.front()->path.boundingRect().center().y() - line.center().y()), line.height());
        }
    }
    EXPECT_GT(sampled, 5);
}

TEST_F(PreviewPainterTest, TheSystemCheckboxIsDrawnByTheStyle)
{
    prefs->setUseSystemCheckbox(true);
    open(fixture);
    const auto boxes = items(DrawPass::checkboxes, DrawItem::Kind::systemCheckbox);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[1]->state, CheckboxState::checked);
    int drawn = 0;
    // Walks the middle row of the first box. At least two pixels must differ from the page, as the
    // sides of an unchecked box do.
    for (int x = int(boxes[0]->rect.left()); x < int(boxes[0]->rect.right()); ++x)
        drawn += distance(pixel({x + 0.5, boxes[0]->rect.center().y()}), background()) > 0.05;
    EXPECT_GT(drawn, 1);
    // With the system checkbox on, the pass holds no fills of the preview's own.
    EXPECT_TRUE(items(DrawPass::checkboxes, DrawItem::Kind::fill).empty());
}

TEST_F(PreviewPainterTest, CalloutBandsBarsCodeBackgroundsAndBullets)
{
    open(fixture);
    EXPECT_TRUE(frame.save(MirelTest::screenshotPath(QStringLiteral("newer-preview-decorations"))));
    const auto callouts = items(DrawPass::calloutBackgrounds, DrawItem::Kind::fill);
    ASSERT_GE(callouts.size(), 4u); // band and bar of the callout and of the quote
    for (const DrawItem* fill : callouts) {
        const QRectF box = fill->path.boundingRect();
        // Width tells the two shapes apart: bands span the text column while bars are a few points
        // wide. A bar is sampled at its centre, with a looser limit because its edges are so near.
        if (box.width() > 20) // a band: sampled at its right end, clear of the text
            EXPECT_LT(distance(pixel({box.right() - 3, box.center().y()}), over(fill->color, background())), 0.04);
        else
            EXPECT_LT(distance(pixel(box.center()), over(fill->color, background())), 0.06);
    }
    const auto code = items(DrawPass::codeBlockBackgrounds, DrawItem::Kind::fill);
    ASSERT_FALSE(code.empty());
    const QRectF codeBox = code.front()->path.boundingRect();
    // The sample sits 4 in from the bottom right corner, away from the short line of code at the
    // left.
    EXPECT_LT(distance(pixel({codeBox.right() - 4, codeBox.bottom() - 4}), over(code.front()->color, background())),
              0.04);
    const qsizetype codeLine = view->text().indexOf(QStringLiteral("int main"));
    EXPECT_TRUE(codeBox.contains(view->segmentRect({codeLine, codeLine + 1})->center()));

    const auto bullets = items(DrawPass::bullets, DrawItem::Kind::text);
    ASSERT_GE(bullets.size(), 2u); // the list's two (task lines carry their own)
    EXPECT_GT(bullets[1]->rect.left(), bullets[0]->rect.left()); // the nested one is indented
    int inked = 0;
    // Counts clearly visible pixels along the middle of the first bullet's rectangle, which shows
    // the glyph was painted and not merely listed.
    for (double x = bullets[0]->rect.left(); x < bullets[0]->rect.right(); x += 1)
        inked += distance(pixel({x + 0.5, bullets[0]->rect.center().y()}), background()) > 0.2;
    EXPECT_GT(inked, 0);
}

TEST_F(PreviewPainterTest, TableStripesAndLines)
{
    open(fixture);
    const auto stripes = items(DrawPass::tables, DrawItem::Kind::fill);
    ASSERT_EQ(stripes.size(), 2u); // the second and fourth body rows
    for (const DrawItem* stripe : stripes) {
        const QRectF box = stripe->path.boundingRect();
        EXPECT_LT(distance(pixel({box.left() + 4, box.center().y()}), over(stripe->color, background())), 0.04);
    }
    const qsizetype bRow = view->text().indexOf(QStringLiteral("| b |"));
    // The first stripe must be centred on row b, so counting starts at the first body row and
    // leaves the header out.
    EXPECT_NEAR(stripes[0]->path.boundingRect().center().y(), view->boundingRect({bRow, bRow + 1})->center().y(), 1);
    const auto lines = items(DrawPass::tables, DrawItem::Kind::stroke);
    ASSERT_GE(lines.size(), 5u); // border, header separator, a column line, row lines
    for (const DrawItem* line : lines) {
        const QRectF box = line->path.boundingRect();
        // Separators have almost no extent in one direction, while the border is large in both.
        if (box.width() > 1 && box.height() > 1)
            continue; // the border
        const QPointF middle = box.center();
        // Steps at right angles to the line. The three pixels around its middle are compared with
        // one 4 away, since rounding may put the line on a neighbouring pixel. The reference is
        // local because a stripe may lie beneath.
        const QPointF across = box.width() <= 1 ? QPointF(1, 0) : QPointF(0, 1);
        double strongest = 0;
        for (int k = -1; k <= 1; ++k)
            strongest = std::max(strongest, distance(pixel(middle + k * across), pixel(middle + 4 * across)));
        // The limit of 0.008 is about 2 steps of 255, low enough for very faint lines.
        EXPECT_GT(strongest, 0.008) << middle.x() << "," << middle.y();
    }
}

TEST_F(PreviewPainterTest, RawModeDrawsOnlyTheBackgroundAndTheText)
{
    open(fixture);
    const auto callouts = items(DrawPass::calloutBackgrounds, DrawItem::Kind::fill);
    ASSERT_FALSE(callouts.empty());
    // The rectangle is copied before raw mode replaces the frame, so the same place can be sampled
    // once the band is gone.
    const QRectF band = callouts.front()->path.boundingRect();
    // Raw mode is set on both the view and its renderer, then the text is rendered again and
    // painted. The frame below must come out empty, which depends on all of these steps.
    view->previewRawMode = true;
    view->renderer().setRawMode(true);
    view->rerender();
    paint();
    EXPECT_EQ(view->lastFrame().size(), 0u);
    EXPECT_LT(distance(pixel({band.right() - 3, band.center().y()}), background()), 0.01);
    int inked = 0; // the source text itself is drawn
    for (int x = 40; x < 200; ++x)
        inked += distance(pixel({x + 0.5, view->segmentRect({0, 1})->center().y()}), background()) > 0.2;
    EXPECT_GT(inked, 5);
}

} // namespace
