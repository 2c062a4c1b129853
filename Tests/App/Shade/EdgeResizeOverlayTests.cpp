/*
 * Drives a resize overlay lying over a host widget and checks the frames it asks for, the end
 * notifications, the cursor and what is painted. A button fills the host, so a click the overlay
 * lets through shows up in the button's signal. Presses and releases go to the host's window and
 * find their receiver by position, whereas moves are sent to the overlay directly. The drag
 * target's callbacks hand out a fixed start frame and top line and collect the frames set, so the
 * host itself keeps its size.
 */
#include "MirelNotes/Shade/EdgeResizeOverlay.h"

#include "MirelNotes/Shade/EdgeGripPainter.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/Notifications.h"
#include "Support/TestEnvironment.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using Edge = ShadeGeometry::Edge;

// The host's size decides where the zones lie, the start frame what a drag results in. The two
// differ in width, 400 against 600, so a frame worked out from the host would show.
const QSize hostSize(400, 300);
const QRectF startFrame(100, 40, 600, 300);

// A 400 x 300 shade stand-in: a button fills it, the overlay lies above, and
// the drag's frames are recorded.
class EdgeOverlay : public ::testing::Test {
protected:
    // Each test calls this first, as the developer flag has to be known when the overlay is built.
    void make(bool developer = false)
    {
        host = std::make_unique<QWidget>();
        host->setAutoFillBackground(true);
        QPalette palette = host->palette();
        // On black, a pixel's channels read directly as the strength of what is painted over it.
        // The button is flat for the same reason: at rest it lets the black through.
        palette.setColor(QPalette::Window, Qt::black);
        host->setPalette(palette);
        auto* layout = new QVBoxLayout(host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        button = new QPushButton(QStringLiteral("content"));
        button->setFlat(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(button);
        EdgeDragTarget target;
        target.frame = [] { return startFrame; };
        // The start frame's top is at 40, so a frame put on this line differs visibly from one
        // that kept its place.
        target.topLine = [] { return 25.0; };
        target.setFrame = [this](const QRectF& frame) { frames.append(frame); };
        overlay = new EdgeResizeOverlay(*host, std::move(target), developer);
        host->resize(hostSize);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        NotificationCenter::defaultCenter().addObserver(Notifications::shadeEdgeResizeEnded, host.get(),
                                                        [this](const QVariantMap&, QObject*) { ++ends; });
    }

    // The window handle exists once the host has been shown, so this is of use after make().
    QWindow* window() const { return host->windowHandle(); }

    // A move of the pointer over the overlay, `travel` from where the press was.
    void moveBy(QPoint press, QPointF travel, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = {})
    {
        const QPointF local = QPointF(press) + travel;
        // The buttons are passed by hand because they give the move its meaning: the left button
        // continues a drag, no button is a hover or the sign of a missed release.
        QMouseEvent move(QEvent::MouseMove, local, overlay->mapToGlobal(local), Qt::NoButton, buttons, modifiers);
        QApplication::sendEvent(overlay, &move);
    }

    // The point is used as an image pixel, which matches the widget's coordinates at a device
    // pixel ratio of 1.
    QRgb pixel(QPoint point) const { return host->grab().toImage().pixel(point); }

    std::unique_ptr<QWidget> host;
    QPushButton* button = nullptr;
    EdgeResizeOverlay* overlay = nullptr;
    QList<QRectF> frames;
    int ends = 0;
};

TEST_F(EdgeOverlay, APressInEachZoneStartsItsDragAndEndsItOnce)
{
    make();
    QSignalSpy clicked(button, &QPushButton::clicked);
    const struct {
        QPoint point;
        Edge edge;
    } cases[] = {
        {{3, 100}, Edge::left}, {{397, 100}, Edge::right}, {{200, 280}, Edge::bottom},
        {{3, 275}, Edge::bottomLeft}, {{397, 275}, Edge::bottomRight}, {{10, 280}, Edge::bottom},
    };
    for (const auto& c : cases) {
        // Ends add up over the cases, so each one is checked against the count before its press.
        const int endsBefore = ends;
        QTest::mousePress(window(), Qt::LeftButton, {}, c.point);
        EXPECT_TRUE(overlay->isDragging()) << c.point.x() << ", " << c.point.y();
        EXPECT_EQ(overlay->painter().active(), c.edge);
        QTest::mouseRelease(window(), Qt::LeftButton, {}, c.point);
        EXPECT_FALSE(overlay->isDragging());
        EXPECT_EQ(ends, endsBefore + 1) << "one end, also without a movement";
    }
    EXPECT_EQ(clicked.count(), 0) << "the content took none of them";
    EXPECT_TRUE(frames.isEmpty()) << "no movement, no frame";
}

TEST_F(EdgeOverlay, PressesOutsideTheHitZonesReachTheContentBeneath)
{
    make();
    QSignalSpy clicked(button, &QPushButton::clicked);
    // These mark where the zones stop. On the left x 3 belongs to the edge and x 6 does not, on
    // the right 397 does and 394 does not. At the bottom y 280 is inside but 295 is not, so that
    // zone does not reach down to the host's border.
    const QPoint elsewhere[] = {{200, 150}, {3, 290}, {200, 295}, {10, 272}, {6, 100}, {394, 100}};
    for (const QPoint point : elsewhere)
        QTest::mouseClick(window(), Qt::LeftButton, {}, point);
    EXPECT_EQ(clicked.count(), int(std::size(elsewhere)));
    EXPECT_EQ(ends, 0);
}

// Frames are worked out from the start frame and the whole travel. With Shift, 10 px on the right
// edge moves both sides: left 100 - 10 = 90, width 600 + 2 * 10 = 620. Adding to the previous
// frame would give 624. The 3 px downwards do not count for a side edge.
TEST_F(EdgeOverlay, AShiftDragOfTheRightEdgeAndACornerDragFrameFromTheStart)
{
    make();
    QTest::mousePress(window(), Qt::LeftButton, {}, QPoint(397, 100));
    moveBy({397, 100}, {4, 0}, Qt::LeftButton);
    moveBy({397, 100}, {10, 3}, Qt::LeftButton, Qt::ShiftModifier);
    QTest::mouseRelease(window(), Qt::LeftButton, {}, QPoint(397, 100));
    ASSERT_EQ(frames.size(), 2);
    EXPECT_EQ(frames[0], QRectF(100, 40, 604, 300));
    EXPECT_EQ(frames[1], QRectF(90, 40, 620, 300)) << "Shift read from each event; steps from the start";
    EXPECT_EQ(ends, 1);

    frames.clear();
    QTest::mousePress(window(), Qt::LeftButton, {}, QPoint(3, 275));
    // The corner takes both directions: 20 px to the left gives left 80 and width 620, so the
    // right side stays at 700, and 50 px down gives height 350. The top goes from 40 to the top
    // line at 25.
    moveBy({3, 275}, {-20, 50}, Qt::LeftButton);
    QTest::mouseRelease(window(), Qt::LeftButton, {}, QPoint(3, 275));
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0], QRectF(80, 25, 620, 350)) << "wider to the left, taller, on the top line";
    EXPECT_EQ(ends, 2);
}

TEST_F(EdgeOverlay, HidingMidDragEndsItOnceAndTheLateReleaseDoesNothing)
{
    make();
    QTest::mousePress(window(), Qt::LeftButton, {}, QPoint(200, 280));
    // Deactivating has to close the drag itself, since the release may go to something else once
    // the overlay is hidden.
    overlay->setActive(false);
    EXPECT_FALSE(overlay->isDragging());
    EXPECT_EQ(ends, 1);
    QTest::mouseRelease(window(), Qt::LeftButton, {}, QPoint(200, 280));
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(overlay->painter().isVisibleTo(host.get())) << "the painter goes with it";
}

TEST_F(EdgeOverlay, AMoveWithoutTheButtonEndsADragWhoseReleaseWentElsewhere)
{
    make();
    QTest::mousePress(window(), Qt::LeftButton, {}, QPoint(397, 100));
    moveBy({397, 100}, {4, 0}, Qt::LeftButton);
    // A move without a button while a drag is open means the release was missed. The drag ends
    // there, and the 30 px must not become a frame.
    moveBy({397, 100}, {30, 0}, Qt::NoButton);
    EXPECT_FALSE(overlay->isDragging());
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(frames, (QList<QRectF>{QRectF(100, 40, 604, 300)})) << "the move without the button resizes nothing";
    QTest::mouseRelease(window(), Qt::LeftButton, {}, QPoint(397, 100));
    EXPECT_EQ(ends, 1) << "a late release ends nothing more";
}

TEST_F(EdgeOverlay, HoverSetsTheCursorOfTheZone)
{
    make();
    const struct {
        QPoint point;
        Qt::CursorShape cursor;
    } cases[] = {
        {{3, 100}, Qt::SizeHorCursor}, {{397, 100}, Qt::SizeHorCursor}, {{200, 280}, Qt::SizeVerCursor},
        {{3, 275}, Qt::SizeBDiagCursor}, {{397, 275}, Qt::SizeFDiagCursor},
    };
    // The corner cursors follow the diagonal the corner moves along: the bottom left one runs from
    // lower left to upper right, the bottom right one the other way.
    for (const auto& c : cases) {
        moveBy(c.point, {}, Qt::NoButton);
        EXPECT_EQ(overlay->cursor().shape(), c.cursor) << c.point.x() << ", " << c.point.y();
    }
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(overlay, &leave);
    // Leaving the overlay must clear the hovered zone, or its grip would stay painted.
    EXPECT_EQ(overlay->painter().hovered(), std::nullopt);
}

TEST_F(EdgeOverlay, GripsShowFaintOnHoverBrighterWhileDraggedAndNeverForTheSides)
{
    make();
    const QPoint inLeftGrip(5, 276);
    const QPoint inRightGrip(395, 276);
    EXPECT_EQ(pixel(inLeftGrip), qRgb(0, 0, 0));

    moveBy({3, 275}, {}, Qt::NoButton);
    const int hovered = qRed(pixel(inLeftGrip));
    // The expected red is 0.3 * 255 = 76.5, and the tolerance of 2 lets 75 to 78 pass, which
    // leaves room for rounding when blending.
    EXPECT_NEAR(hovered, 0.3 * 255, 2);
    EXPECT_EQ(pixel(inRightGrip), qRgb(0, 0, 0));
    host->grab().save(MirelTest::screenshotPath(QStringLiteral("edge-overlay-hovered-grip")));

    QTest::mousePress(window(), Qt::LeftButton, {}, QPoint(397, 275));
    // Half strength is 127.5, so 126 to 129 pass. The grip is brighter than on hover because the
    // drag is still open here.
    EXPECT_NEAR(qRed(pixel(inRightGrip)), 0.5 * 255, 2) << "the dragged corner";
    QTest::mouseRelease(window(), Qt::LeftButton, {}, QPoint(397, 275));

    // Hovering an edge paints nothing, and it also has to clear the grips of the corners hovered
    // and dragged before.
    for (const QPoint side : {QPoint(3, 100), QPoint(397, 100), QPoint(200, 280)}) {
        moveBy(side, {}, Qt::NoButton);
        const QImage image = host->grab().toImage();
        EXPECT_EQ(image.pixel(side), qRgb(0, 0, 0)) << "no highlight without the developer flag";
        EXPECT_EQ(image.pixel(inLeftGrip), qRgb(0, 0, 0));
        EXPECT_EQ(image.pixel(inRightGrip), qRgb(0, 0, 0));
    }
}

TEST_F(EdgeOverlay, TheDeveloperHighlightFillsTheHoveredZoneUntilADragStarts)
{
    make(true);
    moveBy({3, 100}, {}, Qt::NoButton);
    const QRgb highlighted = pixel(QPoint(3, 100));
    EXPECT_EQ(qRed(highlighted), 0);
    // Green and blue at 0.15 * 255 = 38.25 with no red: a faint cyan over the black host.
    EXPECT_NEAR(qGreen(highlighted), 0.15 * 255, 2);
    EXPECT_NEAR(qBlue(highlighted), 0.15 * 255, 2);
    EXPECT_EQ(pixel(QPoint(10, 100)), qRgb(0, 0, 0)) << "only the zone";
    host->grab().save(MirelTest::screenshotPath(QStringLiteral("edge-overlay-developer-highlight")));

    QTest::mousePress(window(), Qt::LeftButton, {}, QPoint(3, 100));
    // The pointer has not moved since the hover, so it is the press alone that takes the highlight
    // away.
    EXPECT_EQ(pixel(QPoint(3, 100)), qRgb(0, 0, 0)) << "not while dragging";
    QTest::mouseRelease(window(), Qt::LeftButton, {}, QPoint(3, 100));
}

} // namespace
