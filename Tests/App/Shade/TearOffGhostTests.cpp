// The tear-off ghost: its card, the elements drawn on it and its window.
#include "PullTabViewTestSupport.h"

#include "MirelNotes/Shade/TearOffGhost.h"

namespace {

TEST(TearOffGhost, TheCardAndItsElementsSitWhereTheyShould)
{
    // A margin of 14 on each side of the 152 by 92 card gives the 180 by 120 window and leaves
    // room for the turned corners.
    EXPECT_EQ(TearOffGhost::cardRect(), QRectF(14, 14, 152, 92));
    // Measured from the card's top: an element's top is 14 + offset − height.
    const QList<QRectF> expected = {
        {24, 30, 152 * 0.52, 4},
        {24, 47.5, 152 * 0.82 - 10, 2.5},
        {24, 59.5, 152 * 0.68 - 10, 2.5},
        {24, 71.5, 152 * 0.76 - 10, 2.5},
        {24, 83.5, 152 * 0.55 - 10, 2.5},
    };
    const QList<QRectF> rects = TearOffGhost::elementRects();
    ASSERT_EQ(rects.size(), expected.size());
    for (qsizetype i = 0; i < rects.size(); ++i) {
        EXPECT_DOUBLE_EQ(rects[i].x(), expected[i].x()) << i;
        EXPECT_DOUBLE_EQ(rects[i].y(), expected[i].y()) << i;
        EXPECT_DOUBLE_EQ(rects[i].width(), expected[i].width()) << i;
        EXPECT_DOUBLE_EQ(rects[i].height(), expected[i].height()) << i;
    }
}

TEST(TearOffGhost, TheCardIsTurnedClockwiseAboutTheCentre)
{
    const QPainterPath card = TearOffGhost::turnedCard();
    // The centre of the card, 14 + 76 and 14 + 46, which is also the point it turns about.
    EXPECT_TRUE(card.contains(QPointF(90, 60)));
    // Turned clockwise on screen, the top-left corner rises and the top-right one drops.
    const QRectF bounds = card.boundingRect();
    EXPECT_LT(bounds.top(), 14);
    EXPECT_GT(bounds.bottom(), 106);
    // Two points near the top edge tell the direction of the turn, which the bounds alone can't:
    // they would grow the same way if the card were turned anticlockwise.
    EXPECT_TRUE(card.contains(QPointF(20, 12))) << "above the unturned card's top, at the left";
    EXPECT_FALSE(card.contains(QPointF(160, 16))) << "inside the unturned card's top, at the right";
    EXPECT_TRUE(QRectF(0, 0, 180, 120).contains(bounds)) << "nothing is cut off by the window";
}

TEST(TearOffGhost, ItFloatsOnTopLetsClicksThroughAndCentresOnThePointer)
{
    // The second argument says whether a compositor is there. With one, the window is translucent
    // and needs no mask.
    TearOffGhost ghost(QColor(255, 204, 0), true);
    const Qt::WindowFlags flags = ghost.windowFlags();
    for (const Qt::WindowType flag : {Qt::Tool, Qt::FramelessWindowHint, Qt::WindowStaysOnTopHint,
                                      Qt::X11BypassWindowManagerHint, Qt::WindowTransparentForInput,
                                      Qt::WindowDoesNotAcceptFocus})
        EXPECT_TRUE(flags.testFlag(flag)) << int(flag);
    EXPECT_EQ(ghost.size(), QSize(180, 120));
    EXPECT_TRUE(ghost.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(ghost.mask().isEmpty());
    ghost.moveCentredOn(QPointF(400, 300));
    // The window's middle goes to the pointer: 400 - 90 = 310 and 300 - 60 = 240.
    EXPECT_EQ(ghost.pos(), QPoint(310, 240));
    ghost.show();
    PullTabTest::saveShot(ghost, QStringLiteral("tear-off-ghost"));

    // Without a compositor there is no translucency, so a mask gives the window its shape. The
    // centre belongs to it, while (3, 3) lies in the margin outside the card.
    TearOffGhost flat(QColor(255, 204, 0), false);
    EXPECT_FALSE(flat.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(flat.mask().contains(QPoint(90, 60)));
    EXPECT_FALSE(flat.mask().contains(QPoint(3, 3))) << "without a compositor the window is cut to the card";
}

} // namespace
