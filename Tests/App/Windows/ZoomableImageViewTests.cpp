/*
 * Drives a shown ZoomableImageView with synthetic wheel and mouse events and checks its
 * magnification, pan offset and cursor. Setting an image or asking for zoom 0 only requests a fit,
 * and the next round of event processing carries it out, so tests call processEvents before they
 * read a fitted value. Other zooms and pans are read back at once. The fixture gives each test a
 * fresh view that has already been fitted.
 */
#include "MirelNotes/Windows/ZoomableImageView.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

QImage solidImage(QSize size)
{
    // A QImage made from a size and format starts with undefined pixels, so it is filled before
    // use.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

class ZoomableImageViewTest : public ::testing::Test {
protected:
    // The view shown at 720 x 500 with a 4000 x 3000 image, fitted.
    void SetUp() override
    {
        view.resize(720, 500);
        view.show();
        view.setImage(solidImage({4000, 3000}));
        // Runs the layout that performs the fit. Without it needsFit() would still be true, and
        // the assertion would end the test before its body.
        QCoreApplication::processEvents();
        ASSERT_FALSE(view.needsFit());
    }

    void wheel(double deltaY, Qt::ScrollPhase phase = Qt::NoScrollPhase, QPointF at = {100, 80}, bool pixels = false)
    {
        // The same delta goes either into the pixel field or into the angle field, never both, so
        // a test can pick which kind of device it imitates. The fraction is cut off: 0.5 would
        // arrive as 0.
        const QPoint delta(0, int(deltaY));
        QWheelEvent event(at, view.mapToGlobal(at), pixels ? delta : QPoint(), pixels ? QPoint() : delta,
                          Qt::NoButton, Qt::NoModifier, phase, false);
        QApplication::sendEvent(&view, &event);
    }

    ZoomableImageView view;
};

TEST_F(ZoomableImageViewTest, ANewImageIsFittedCentredAtTheNextLayout)
{
    // Height decides the fit: 460 is the view's 500 less 40, and 460 / 3000 is about 0.153, while
    // even the full width would allow 720 / 4000 = 0.18.
    EXPECT_DOUBLE_EQ(view.magnification(), 460.0 / 3000);
    EXPECT_EQ(view.imageOffset(), QPointF());
    EXPECT_NEAR(view.imageRect().center().x(), 360, 1e-9);
    EXPECT_NEAR(view.imageRect().center().y(), 250, 1e-9);

    QSignalSpy reports(&view, &ZoomableImageView::magnificationChanged);
    view.setImage(solidImage({100, 100}));
    EXPECT_TRUE(view.needsFit()) << "the fit waits for the layout";
    QCoreApplication::processEvents();
    // A small image is not enlarged by a fit: 460 / 100 would give 4.6, yet the result stays at 1.
    EXPECT_DOUBLE_EQ(view.magnification(), 1.0);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_DOUBLE_EQ(reports[0][0].toDouble(), 1.0);
}

TEST_F(ZoomableImageViewTest, AFitAtZeroWidthIsSpentAndChangesNothing)
{
    view.setMagnification(2);
    view.resize(0, 500);
    QCoreApplication::processEvents();
    // The request is used up by a layout that has no width to fit into. If it stayed pending, the
    // later resize to 720 would fit the image and lose the magnification of 2.
    view.applyZoom(0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.needsFit());
    EXPECT_DOUBLE_EQ(view.magnification(), 2);
    view.resize(720, 500);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(view.magnification(), 2) << "a resize alone does not fit";
}

TEST_F(ZoomableImageViewTest, WheelZoomsAboutThePointerByTenPercent)
{
    view.setMagnification(1.0);
    const QPointF pointer(100, 80);
    const QRectF before = view.imageRect();
    // The distance from the image's corner to the pointer, in image pixels; dividing by 1.0 marks
    // the current scale. With the image centred, the corner is at (-1640, -1250) and the point is
    // (1740, 1330). At 1.1 the corner must move to (-1814, -1383) to keep that point under the
    // pointer.
    const QPointF imagePoint = (pointer - before.topLeft()) / 1.0;
    wheel(120);
    EXPECT_DOUBLE_EQ(view.magnification(), 1.1);
    const QPointF under = view.imageRect().topLeft() + imagePoint * 1.1;
    EXPECT_NEAR(under.x(), pointer.x(), 1e-9);
    EXPECT_NEAR(under.y(), pointer.y(), 1e-9);
    wheel(-120);
    // A step down undoes a step up exactly. Taking ten percent off 1.1 would give 0.99 and fail
    // here.
    EXPECT_DOUBLE_EQ(view.magnification(), 1.0);
}

TEST_F(ZoomableImageViewTest, WheelIgnoresMomentumAndTinyDeltasAndPrefersPixels)
{
    view.setMagnification(1.0);
    QSignalSpy reports(&view, &ZoomableImageView::magnificationChanged);
    wheel(120, Qt::ScrollMomentum);
    wheel(0);
    EXPECT_EQ(reports.size(), 0);
    // Three pixels give the same full step as an angle of 120: the sign of the delta counts, not
    // its size.
    wheel(3, Qt::ScrollUpdate, {100, 80}, true); // a touchpad's pixel delta
    EXPECT_DOUBLE_EQ(view.magnification(), 1.1);
    wheel(-3, Qt::ScrollUpdate, {100, 80}, true);
    EXPECT_DOUBLE_EQ(view.magnification(), 1.0);
}

TEST_F(ZoomableImageViewTest, WheelStopsAtBothLimits)
{
    // Steps multiply, so about 42 of them lead from the fitted 0.153 to 8, and about 54 lead from
    // 8 down to 0.05. The loops run well past both limits to show that the value stays there.
    // Adding 0.1 each time would reach only about 6.15 in 60 steps.
    for (int i = 0; i < 60; ++i)
        wheel(120);
    EXPECT_DOUBLE_EQ(view.magnification(), 8);
    for (int i = 0; i < 120; ++i)
        wheel(-120);
    EXPECT_DOUBLE_EQ(view.magnification(), 0.05);
}

TEST_F(ZoomableImageViewTest, DraggingPansByThePointersMovementWithAClosedHand)
{
    const struct {
        QPoint from;
        QPoint to;
    } drags[] = {{{300, 200}, {340, 170}}, {{10, 10}, {700, 490}}, {{400, 300}, {-900, -700}}};
    // Sums the drags, since each one starts from the offset the last one left: (40, -30), then
    // (730, 450), then (-570, -550).
    QPointF expected;
    for (const auto& d : drags) {
        QTest::mousePress(&view, Qt::LeftButton, {}, d.from);
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ClosedHandCursor);
        // Built by hand so that it reports the left button as held while no button caused the
        // event, as in a real drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(d.to), view.mapToGlobal(QPointF(d.to)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &move);
        QTest::mouseRelease(&view, Qt::LeftButton, {}, d.to);
        expected += QPointF(d.to - d.from);
        EXPECT_EQ(view.imageOffset(), expected) << "unbounded, even out of sight";
        // Override cursors form a stack for the whole application, so one left behind would also
        // show in later tests.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "popped once";
        EXPECT_EQ(view.cursor().shape(), Qt::OpenHandCursor);
    }
}

TEST_F(ZoomableImageViewTest, AZoomWithinHalfAPercentChangesNothing)
{
    view.setMagnification(1.0);
    QSignalSpy reports(&view, &ZoomableImageView::magnificationChanged);
    // 1.004 is 0.4 percent away from the current 1.0, so it is ignored and not reported. The two
    // zooms after it each send one report, the clamped one included.
    view.applyZoom(1.004);
    EXPECT_DOUBLE_EQ(view.magnification(), 1.0);
    EXPECT_EQ(reports.size(), 0);
    view.applyZoom(1.5);
    EXPECT_DOUBLE_EQ(view.magnification(), 1.5);
    view.applyZoom(20);
    EXPECT_DOUBLE_EQ(view.magnification(), 8) << "clamped";
    EXPECT_EQ(reports.size(), 2);
}

TEST_F(ZoomableImageViewTest, AZoomOfZeroFitsAndResetsThePanWhileOtherZoomsKeepIt)
{
    QTest::mousePress(&view, Qt::LeftButton, {}, {300, 200});
    QMouseEvent move(QEvent::MouseMove, QPointF(350, 260), view.mapToGlobal(QPointF(350, 260)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &move);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, {350, 260});
    // Goes from the fitted scale to 1.0 by an explicit zoom, which leaves the drag's offset of
    // (50, 60) alone. Only the fit requested by zoom 0 clears it.
    view.applyZoom(1.0);
    EXPECT_EQ(view.imageOffset(), QPointF(50, 60)) << "actual size keeps the pan";
    view.applyZoom(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.imageOffset(), QPointF());
    EXPECT_DOUBLE_EQ(view.magnification(), 460.0 / 3000);
}

} // namespace
