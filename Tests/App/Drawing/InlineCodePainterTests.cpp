// Inline-code pills on a real editor.
#include "../Editor/DrawingTestFixture.h"

#include "MirelNotes/Drawing/InlineCodePainter.h"
#include "MirelNotes/Renderer/QtStyleConversion.h"
#include "MirelNotes/Renderer/RenderPalette.h"

#include <QFontMetricsF>

#include <cmath>

namespace {

class InlineCodePainterTest : public DrawingFixture {};

TEST_F(InlineCodePainterTest, CodeThatWrapsGetsOnePillPerLineTheFirstEndingAtItsLinesUsedRect)
{
    EditorTextView& view = makeView(fixtureNote(), editing(), QSize(560, 700));
    // The search text starts just after the opening backtick, so start is the first code
    // character, while end is the closing backtick and thus one past the last.
    const qsizetype start = at(view, QStringLiteral("inline code that"));
    const qsizetype end = at(view, QStringLiteral("` here"));
    const QTextBlock block = view.document()->findBlock(int(start));
    const QTextLayout* layout = block.layout();
    ASSERT_EQ(layout->lineCount(), 2) << "the fixture's inline code must wrap once";
    const QPointF origin = view.document()->documentLayout()->blockBoundingRect(block).topLeft();
    const QTextLine first = layout->lineAt(0);
    const QTextLine second = layout->lineAt(1);

    const DrawList& frame = paint(view);
    const std::vector<const DrawItem*> pills = frame.of(DrawPass::inlineCode);
    ASSERT_EQ(pills.size(), 2u);
    const FontSpec* font = view.styles().value<FontSpec>(start, AttributeKey::font);
    ASSERT_NE(font, nullptr);
    const double p = InlineCodePainter::pillHeight(QtStyleConversion::toQFont(*font));

    // cursorToX wants a position counted from the block's start and answers in layout coordinates,
    // hence the subtraction and the added origin.
    const double x0 = origin.x() + first.cursorToX(int(start - block.position()));
    const QRectF used0 = first.naturalTextRect().translated(origin);
    EXPECT_NEAR(pills[0]->path.boundingRect().left(), x0 - 2, 0.01);
    EXPECT_NEAR(pills[0]->path.boundingRect().right(), used0.right() + 2, 0.01);
    // The pill is p + 3 tall and starts p / 2 - 2 above the line's centre, so its own centre lies
    // 3.5 below it. With p = 14 it reaches from 5 above to 12 below, which is the 3.5 expected of
    // the second pill.
    EXPECT_NEAR(pills[0]->path.boundingRect().top(), used0.center().y() - p / 2 + 2, 0.01);
    EXPECT_NEAR(pills[0]->path.boundingRect().height(), p + 3, 0.01);

    const QRectF used1 = second.naturalTextRect().translated(origin);
    const double x1 = origin.x() + second.cursorToX(int(end - block.position()));
    // The second pill starts at the wrapped line's own first character, with the same 2 px of
    // padding as the ends where the code really starts and stops.
    EXPECT_NEAR(pills[1]->path.boundingRect().left(), origin.x() + second.cursorToX(second.textStart()) - 2, 0.01);
    EXPECT_NEAR(pills[1]->path.boundingRect().right(), x1 + 2, 0.01);
    EXPECT_NEAR(pills[1]->path.boundingRect().center().y(), used1.center().y() + 3.5, 0.01);
    EXPECT_EQ(pills[0]->color, QtStyleConversion::toQColor(RenderPalette(*prefs, std::nullopt).cInlineCodeBg()));
}

TEST_F(InlineCodePainterTest, PillHeightIsTheCapHeightPlusFourRoundedUp)
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    for (const int size : {9, 13, 20, 31}) {
        font.setPixelSize(size);
        const double cap = QFontMetricsF(font).capHeight();
        // Rounding goes up, never to the nearest: a cap height of 9.3 gives 13.3 and so a pill
        // height of 14.
        EXPECT_DOUBLE_EQ(InlineCodePainter::pillHeight(font), std::ceil(cap + 4)) << size;
        EXPECT_GE(InlineCodePainter::pillHeight(font), cap + 4);
    }
}

} // namespace
