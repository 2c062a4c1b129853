// Callout boxes and icons on a real editor.
#include "../Editor/DrawingTestFixture.h"
#include "../Editor/PictureFolder.h"

#include "MirelNotes/Drawing/CalloutPainter.h"
#include "MirelNotes/Editor/Images/EditorImagePass.h"
#include "MirelNotes/Renderer/CalloutStyler.h"
#include "MirelNotes/Renderer/QtStyleConversion.h"

#include <cmath>

namespace {

// The tests paint a real editor and compare the listed draw items, and in places the pixels, with
// geometry taken from the text layout. Expected positions thus follow the fonts in use, and only
// the callouts' own insets and sizes are fixed numbers.
class CalloutPainterTest : public DrawingFixture {
protected:
    // The top of the first and the bottom of the last line of the blocks from first to last.
    static std::pair<double, double> blockSpan(const EditorTextView& view, qsizetype first, qsizetype last)
    {
        const QTextBlock end = view.document()->findBlock(int(last));
        const QRectF endRect = view.document()->documentLayout()->blockBoundingRect(end);
        const QTextLayout* layout = end.layout();
        // A line's rectangle is relative to its block, so it is moved by the block's origin into
        // document coordinates. The last line is used rather than the block's rectangle, which can
        // reach below the text. The block must have been laid out, or it has no last line.
        const QRectF lastLine = layout->lineAt(layout->lineCount() - 1).rect().translated(endRect.topLeft());
        return {firstLineOfBlock(view, first).top(), lastLine.bottom()};
    }

    static QColor alpha(QColor color, double a)
    {
        color.setAlphaF(float(a));
        return color;
    }
};

TEST_F(CalloutPainterTest, TypedAndUntypedCalloutsGetTheirBoxBarAndOnlyTheTypedAnIcon)
{
    EditorTextView& view = makeView(fixtureNote());
    const DrawList& frame = paint(view);
    const std::vector<const DrawItem*> fills = frame.of(DrawPass::calloutBackgrounds);
    // The items come in note order, each box before its bar: 0 and 1 belong to the tip, 2 and 3 to
    // the plain quote.
    ASSERT_EQ(fills.size(), 4u) << "a box and a bar for each of the two callouts";

    const qsizetype tip = at(view, QStringLiteral("> [!tip]"));
    // The offset skips "> ", so the attribute is read at the opening bracket.
    const QString* type = view.styles().value<QString>(tip + 2, AttributeKey::calloutBg);
    ASSERT_TRUE(type && !type->isEmpty());
    const QColor tipColor = QtStyleConversion::toQColor(CalloutStyler::calloutColor(*type));
    const auto [tipTop, tipBottom] = blockSpan(view, tip, at(view, QStringLiteral("with a second line")));
    // The box starts at 40 and ends 40 short of the right edge: in a viewport 560 wide it runs
    // from 40 to 520.
    const double width = view.viewport()->width() - 80;
    EXPECT_EQ(fills[0]->path.boundingRect(), QRectF(40, tipTop, width, tipBottom - tipTop));
    EXPECT_EQ(fills[0]->color, alpha(tipColor, 0.08));
    EXPECT_EQ(fills[1]->path.boundingRect(), QRectF(40, tipTop, 3, tipBottom - tipTop));
    EXPECT_EQ(fills[1]->color, alpha(tipColor, 0.8));

    const qsizetype plain = at(view, QStringLiteral("> A plain quote"));
    const auto [plainTop, plainBottom] = blockSpan(view, plain, plain);
    const QColor accent = QtStyleConversion::toQColor(prefs->accentColor(std::nullopt, false));
    EXPECT_EQ(fills[2]->path.boundingRect(), QRectF(40, plainTop, width, plainBottom - plainTop));
    // Only the colour is compared; rgb() leaves the opacity out.
    EXPECT_EQ(fills[2]->color.rgb(), accent.rgb()) << "an untyped callout takes the accent";

    const std::vector<const DrawItem*> icons = frame.of(DrawPass::calloutIcons);
    ASSERT_EQ(icons.size(), 1u);
    const QRectF firstLine = firstLineOfBlock(view, tip);
    EXPECT_EQ(icons[0]->rect, QRectF(46, firstLine.top() + (firstLine.height() - 15) / 2 + 2, 15, 15));
}

// A picture's line is as tall as the picture, with its glyphs at the foot:
// the box takes in the whole line, so the picture stands inside it.
TEST_F(CalloutPainterTest, TheBoxHoldsAPictureLineWhole)
{
    const PictureFolder folder({160, 90}, QColor(200, 120, 40));
    EditorTextView& view = makeView(QStringLiteral("> [!note] Pictures\n> ![[pic.png]]\n\nafter"));
    // The caret goes to the end of the text, away from the callout's lines.
    view.setSelection(TextSelection::caret(view.text().size()));
    folder.attach(view);
    QPixmap picture;
    const DrawList& frame = paint(view, &picture);
    save(picture, QStringLiteral("CalloutHoldingAPicture"));
    ASSERT_EQ(view.imagePass().imageRects().size(), 1u);
    const QRectF image = view.imagePass().imageRects().front().rect;
    ASSERT_EQ(image.height(), 90) << "the line makes room for the whole picture";
    const std::vector<const DrawItem*> fills = frame.of(DrawPass::calloutBackgrounds);
    ASSERT_EQ(fills.size(), 2u);
    const QRectF box = fills[0]->path.boundingRect();
    EXPECT_LE(box.top(), firstLineOfBlock(view, 0).top());
    EXPECT_GE(box.bottom(), image.bottom());
    // The upper limit matters too: a box that ran on into the next paragraph would also hold the
    // picture.
    EXPECT_LT(box.bottom(), firstLineOfBlock(view, view.text().indexOf(QStringLiteral("after"))).top());
}

TEST_F(CalloutPainterTest, TheIconIsTheSymbolsShapeInTheTypesColour)
{
    const QColor green(40, 180, 90);
    const QImage icon = CalloutPainter::tintedSymbol(QStringLiteral("lightbulb.fill"), green, 2);
    ASSERT_FALSE(icon.isNull());
    // The symbol is 15 points square, so a scale of 2 gives 30 pixels a side.
    EXPECT_EQ(icon.size(), QSize(30, 30));
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const QColor pixel = icon.pixelColor(x, y);
            // Pixels on the symbol's smooth edge are partly transparent and count for neither
            // side. Only fully opaque ones must have the exact colour.
            if (pixel.alpha() == 255) {
                ++inside;
                EXPECT_EQ(pixel.rgb(), green.rgb());
            } else if (pixel.alpha() == 0) {
                ++outside;
            }
        }
    }
    EXPECT_GT(inside, 50) << "the symbol's body is filled with the colour";
    EXPECT_GT(outside, 50) << "outside the symbol stays clear";
    // An unknown symbol gives a null image, not an empty square.
    EXPECT_TRUE(CalloutPainter::tintedSymbol(QStringLiteral("no.such.symbol"), green, 1).isNull());
}

TEST_F(CalloutPainterTest, ACalloutStartingAboveTheViewportIsDrawnWholeWithItsIconOnItsFirstLine)
{
    QString text = QStringLiteral("> [!warning] Long\n");
    // With its title the callout has 61 lines, far more than 300 points can show, so scrolling to
    // the end takes its start off the screen.
    for (int i = 0; i < 60; ++i)
        text += QStringLiteral("> line %1 of the callout\n").arg(i);
    text += QStringLiteral("\nafter\n");
    EditorTextView& view = makeView(text, editing(), QSize(500, 300));
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    const DrawList& frame = paint(view);
    const std::vector<const DrawItem*> fills = frame.of(DrawPass::calloutBackgrounds);
    // One box and one bar for the whole callout, not one for each visible line.
    ASSERT_EQ(fills.size(), 2u);
    const QRectF firstLine = firstLineOfBlock(view, 0);
    EXPECT_DOUBLE_EQ(fills[0]->path.boundingRect().top(), firstLine.top());
    // Item and line positions are in document coordinates, so the scroll value can be compared
    // with them directly.
    EXPECT_LT(firstLine.bottom(), view.verticalScrollBar()->value()) << "the start is scrolled away";
    const std::vector<const DrawItem*> icons = frame.of(DrawPass::calloutIcons);
    ASSERT_EQ(icons.size(), 1u);
    // The same place as for an unscrolled callout: (height - 15) / 2 + 2 plus half the icon, 7.5,
    // is height / 2 + 2 below the line's top.
    EXPECT_NEAR(icons[0]->rect.center().y(), firstLine.center().y() + 2, 0.01);
}

TEST_F(CalloutPainterTest, OnlyCalloutsMeetingTheViewportAreVisited)
{
    QString text;
    for (int i = 0; i < 400; ++i)
        text += QStringLiteral("> [!note] Callout %1\n\n").arg(i);
    EditorTextView& view = makeView(text, editing(), QSize(500, 300));
    // The middle of the document leaves callouts both above and below the screen, so both ends of
    // the search are tested.
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() / 2);
    const DrawList& frame = paint(view);
    // Each callout lists two fills, a box and a bar, so half the fills is the number of callouts.
    const size_t boxes = frame.of(DrawPass::calloutBackgrounds).size() / 2;
    EXPECT_GE(boxes, 3u);
    EXPECT_LE(boxes, 20u) << "a screen holds a handful of the 400";
    const double top = view.verticalScrollBar()->value();
    for (const DrawItem* item : frame.of(DrawPass::calloutBackgrounds)) {
        // Each box has to overlap the 300 points from the scroll position down, with one point of
        // slack at the top.
        EXPECT_GT(item->path.boundingRect().bottom(), top - 1);
        EXPECT_LT(item->path.boundingRect().top(), top + 300);
    }
    // All of these callouts are typed, so each box drawn has its icon.
    EXPECT_EQ(frame.of(DrawPass::calloutIcons).size(), boxes);
}

TEST_F(CalloutPainterTest, RawModeDrawsNoCalloutDecorations)
{
    EditorTextView& view = makeView(fixtureNote());
    // Rendered again after the switch, so that the styles the painter reads belong to raw mode.
    // The same note gives four fills and an icon otherwise, so empty lists come from the mode
    // alone.
    view.renderer().setRawMode(true);
    view.fullRender();
    const DrawList& frame = paint(view);
    EXPECT_TRUE(frame.of(DrawPass::calloutBackgrounds).empty());
    EXPECT_TRUE(frame.of(DrawPass::calloutIcons).empty());
}

// What the frame lists reaches the screen: with line numbers in the gutter,
// the typed callout's box is its colour laid thinly over the page, and its bar
// that colour laid thickly over the box.
TEST_F(CalloutPainterTest, TheBoxAndTheBarAreOnScreenInTheTypesColour)
{
    EditorOptions options = editing();
    options.lineNumbersInEdit = true;
    EditorTextView& view = makeView(fixtureNote(), options, QSize(560, 1000));
    QPixmap picture;
    const DrawList& frame = paint(view, &picture);
    save(picture, QStringLiteral("EditorDrawing-fixture-offscreen"));
    const std::vector<const DrawItem*> fills = frame.of(DrawPass::calloutBackgrounds);
    ASSERT_GE(fills.size(), 2u) << "the tip callout's box and bar";
    const QImage shot = picture.toImage();
    // The pixels below are looked up with the items' own coordinates, which works only at this
    // scale.
    ASSERT_EQ(shot.size(), view.viewport()->size()) << "one pixel a point";
    const QRectF box = fills[0]->path.boundingRect();
    const QRectF bar = fills[1]->path.boundingRect();
    // The page beside the box, and the box beyond the text's right end.
    const int middle = int(box.center().y());
    // Both samples lie 4 pixels from the box's right edge, one on each side. The margin of 40
    // leaves bare page on the outer side.
    const QColor page = shot.pixelColor(int(box.right()) + 4, middle);
    const QColor inBox = shot.pixelColor(int(box.right()) - 4, middle);
    const QColor onBar = shot.pixelColor(int(bar.center().x()), middle);
    // Plain source-over blending, channel by channel. A page value of 255 under a colour value of
    // 55 at opacity 0.08 gives 255 * 0.92 + 55 * 0.08 = 239.
    const auto over = [](const QColor& below, const QColor& above) {
        const double a = above.alphaF();
        return QColor(int(std::lround(below.red() * (1 - a) + above.red() * a)),
                      int(std::lround(below.green() * (1 - a) + above.green() * a)),
                      int(std::lround(below.blue() * (1 - a) + above.blue() * a)));
    };
    const auto near = [](const QColor& a, const QColor& b) {
        // A difference of 2 in a channel is allowed for rounding while painting.
        return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 && std::abs(a.blue() - b.blue()) <= 2;
    };
    const QColor boxColour = over(page, fills[0]->color);
    EXPECT_TRUE(near(inBox, boxColour)) << "the box is " << qPrintable(inBox.name()) << ", not " << qPrintable(boxColour.name());
    // The box is so faint that a nearness check alone could pass on bare page, so the two must
    // also differ.
    EXPECT_NE(inBox.rgb(), page.rgb()) << "the box stands out from the page";
    // The bar is painted on top of the box, so the blend starts from the box's colour and not the
    // page's. Going on from 239 with 55 at opacity 0.8 gives 92.
    const QColor barColour = over(boxColour, fills[1]->color);
    EXPECT_TRUE(near(onBar, barColour)) << "the bar is " << qPrintable(onBar.name()) << ", not " << qPrintable(barColour.name());
}

} // namespace
