// Code-block backgrounds, header bands and language labels.
#include "../Editor/DrawingTestFixture.h"

#include "MirelNotes/Drawing/CodeBlockPainter.h"
#include "MirelNotes/Renderer/RenderPalette.h"

#include <QFontMetricsF>
#include <QtMath>

namespace {

TEST(CodeWidth, CappedAtTheCharacterWidthTimesTheMaximumWhenThatIsSet)
{
    struct Row {
        double block;
        double charWidth;
        qint64 maxCharacters;
        double expected;
    };
    // The cap is charWidth times maxCharacters, and the smaller of cap and block wins: 40 * 8 =
    // 320 cuts the block, 80 * 8 = 640 leaves it at 560, and 70 * 8 = 560 meets it exactly.
    const Row rows[] = {
        {560, 8, 0, 560},   // no limit
        {560, 8, -5, 560},  // below 0: no limit
        {560, 8, 40, 320},  // narrower than the block
        {560, 8, 80, 560},  // the block is narrower
        {560, 8, 70, 560},  // exactly as wide
        {0, 8, 80, 0},      // a block with no room
    };
    for (const Row& row : rows)
        EXPECT_DOUBLE_EQ(CodeBlockPainter::codeWidth(row.block, row.charWidth, row.maxCharacters), row.expected)
            << row.block << " " << row.maxCharacters;
}

class CodeBlockPainterTest : public DrawingFixture {
protected:
    static QRectF lineRect(const EditorTextView& view, qsizetype position) { return firstLineOfBlock(view, position); }

    // Measures the paragraph's whole block in document coordinates, where lineRect gives just its
    // first line; the two differ for the header, which is taller than its text.
    static double blockTop(const EditorTextView& view, qsizetype position)
    {
        return view.document()->documentLayout()->blockBoundingRect(view.document()->findBlock(int(position))).top();
    }

    // Text items are placed by their rect, the others by the bounds of their path. The order of
    // the pass is kept, which lets the tests address a fill by index.
    std::vector<QRectF> rects(const DrawList& frame, DrawPass pass) const
    {
        std::vector<QRectF> found;
        for (const DrawItem* item : frame.of(pass))
            found.push_back(item->kind == DrawItem::Kind::text ? item->rect : item->path.boundingRect());
        return found;
    }
};

TEST_F(CodeBlockPainterTest, BackgroundsBandAndLabelSitOnTheirLines)
{
    EditorTextView& view = makeView(fixtureNote());
    const DrawList& frame = paint(view);
    // A block starts 40 from the left and ends 40 before the right edge of the viewport, hence the
    // 80.
    const double width = view.viewport()->width() - 80;
    // The header line is taller than its glyphs: everything from its block's
    // top down to the first line of code is its line.
    const QRectF fence(40, blockTop(view, at(view, QStringLiteral("```python"))), width,
                       blockTop(view, at(view, QStringLiteral("def f()"))) - blockTop(view, at(view, QStringLiteral("```python"))));
    // Makes sure the header block is clearly taller than its line of text; otherwise a band only
    // as high as the text could pass too.
    ASSERT_GT(fence.height(), lineRect(view, at(view, QStringLiteral("```python"))).height() + 4);
    const QRectF firstCode = lineRect(view, at(view, QStringLiteral("def f()")));
    const QRectF lastCode = lineRect(view, at(view, QStringLiteral("    return 1")));
    const QRectF plainCode = lineRect(view, at(view, QStringLiteral("no language here")));

    const std::vector<QRectF> fills = rects(frame, DrawPass::codeBlockBackgrounds);
    ASSERT_EQ(fills.size(), 4u) << "two backgrounds, then the band filled twice";
    EXPECT_EQ(fills[0], QRectF(40, firstCode.top(), width, lastCode.bottom() - firstCode.top()));
    EXPECT_EQ(fills[1], QRectF(40, plainCode.top(), width, plainCode.height()));
    EXPECT_EQ(fills[2], fence);
    EXPECT_EQ(fills[3], fills[2]);
    const std::vector<const DrawItem*> band = frame.of(DrawPass::codeBlockBackgrounds);
    QColor dim = band[3]->color;
    EXPECT_NEAR(dim.alphaF(), 0.18, 0.01);

    const std::vector<const DrawItem*> labels = frame.of(DrawPass::languageLabels);
    ASSERT_EQ(labels.size(), 1u) << "the fence without a language has no label";
    EXPECT_EQ(labels[0]->text, QStringLiteral("python"));
    EXPECT_EQ(labels[0]->font.pixelSize(), 9);
    EXPECT_NEAR(labels[0]->rect.right(), 40 + width - 8, 0.01);
    EXPECT_NEAR(labels[0]->rect.center().y(), fence.center().y(), 0.01);
}

// Down the middle of the block, every pixel row from the top of the header
// line to the bottom of the code is painted: no band of the page between them.
TEST_F(CodeBlockPainterTest, TheHeaderBandAndTheCodeBackgroundLeaveNoGap)
{
    EditorTextView& view = makeView(fixtureNote(), editing(), tall);
    QPixmap picture;
    paint(view, &picture);
    save(picture, QStringLiteral("CodeBlockHeaderBandMeetsItsCode"));
    const QImage image = picture.toImage();
    const int x = 300;
    // The + 1 steps over the break that ends the previous paragraph, onto the empty one before the
    // fence, where the picture shows the bare page.
    const qsizetype blankBeforeFence = at(view, QStringLiteral("\n\n```python")) + 1;
    const QColor page = image.pixelColor(x, int(blockTop(view, blankBeforeFence)) + 4);
    // Rounded up so that the scan starts at the first pixel row wholly inside the header; a row
    // shared with the line above could still match the page.
    const int top = qCeil(blockTop(view, at(view, QStringLiteral("```python"))));
    const QRectF lastCode = lineRect(view, at(view, QStringLiteral("    return 1")));
    // A scan over few or no rows would find no gap and pass, so more than 30 rows are required.
    ASSERT_LT(top + 30, int(lastCode.bottom()));
    std::vector<int> unpainted;
    for (int y = top; y < int(lastCode.bottom()); ++y) {
        if (image.pixelColor(x, y) == page)
            unpainted.push_back(y);
    }
    // The message is evaluated only when the check fails, and the list then holds at least one
    // row, so front() is never called on an empty one.
    EXPECT_TRUE(unpainted.empty()) << unpainted.size() << " rows of the page, the first at y " << unpainted.front();
}

TEST_F(CodeBlockPainterTest, AMaximumWidthNarrowsBackgroundsBandAndLabel)
{
    prefs->setCodeBlockMaxWidth(20);
    EditorTextView& view = makeView(fixtureNote());
    const double cap = 20 * RenderPalette(*prefs, std::nullopt).codeCharWidth();
    // The cap must be the smaller width; with a wider one the block's own width would win and the
    // setting would go untested.
    ASSERT_LT(cap, view.viewport()->width() - 80);
    const DrawList& frame = paint(view);
    for (const QRectF& fill : rects(frame, DrawPass::codeBlockBackgrounds))
        EXPECT_NEAR(fill.width(), cap, 0.01);
    const std::vector<QRectF> labels = rects(frame, DrawPass::languageLabels);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_NEAR(labels[0].right(), 40 + cap - 8, 0.01);
}

TEST_F(CodeBlockPainterTest, WithoutTheHeaderSettingThereIsNeitherBandNorLabel)
{
    prefs->setCodeBlockShowLangHeader(false);
    EditorTextView& view = makeView(fixtureNote());
    const DrawList& frame = paint(view);
    // Two of the usual four fills remain, the code backgrounds; the band's two are gone.
    EXPECT_EQ(frame.of(DrawPass::codeBlockBackgrounds).size(), 2u);
    EXPECT_TRUE(frame.of(DrawPass::languageLabels).empty());
}

} // namespace
