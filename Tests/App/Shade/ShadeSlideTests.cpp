/*
 * Drives real widgets through slides and checks the state, the geometry and the ended signal,
 * whose two flags say whether the slide was an opening one and whether it was cut short. A slide
 * passes through opening to open, or through closing to closed, and needs a running event loop to
 * get there, hence the waits. The durations are chosen to fit: short where a slide should finish,
 * very long where only a stop may end it.
 */
#include "MirelNotes/Shade/ShadeSlide.h"

#include "Support/XvfbServer.h"

#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

const QRect target(100, 25, 600, 400);

TEST(ShadeSlide, CurvesEaseOutOpeningAndEaseInClosing)
{
    const QEasingCurve opening = ShadeSlide::openingCurve();
    const QEasingCurve closing = ShadeSlide::closingCurve();
    EXPECT_EQ(opening.type(), QEasingCurve::BezierSpline);
    EXPECT_DOUBLE_EQ(opening.valueForProgress(0), 0);
    EXPECT_DOUBLE_EQ(opening.valueForProgress(1), 1);
    EXPECT_GT(opening.valueForProgress(0.5), 0.5) << "fast first";
    EXPECT_LT(closing.valueForProgress(0.5), 0.5) << "slow first";
    // toCubicSpline() lists the two control points and the end point; the start at (0, 0) is
    // implied. The curves mirror each other: 1 - 0.42 = 0.58.
    EXPECT_EQ(opening.toCubicSpline(), (QList<QPointF>{QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1)}));
    EXPECT_EQ(closing.toCubicSpline(), (QList<QPointF>{QPointF(0.42, 0), QPointF(1, 1), QPointF(1, 1)}));
}

TEST(ShadeSlide, ASlideRunsFromOnePixelToItsTargetAndBackThenHides)
{
    QWidget window;
    ShadeSlide slide(window, 30ms);
    QSignalSpy ended(&slide, &ShadeSlide::ended);
    slide.slideOpen(target);
    EXPECT_EQ(slide.state(), ShadeSlide::State::opening);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.height(), 1) << "never 0 px";
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));
    EXPECT_EQ(ended.at(0), (QVariantList{true, false}));
    EXPECT_EQ(slide.state(), ShadeSlide::State::open);
    EXPECT_EQ(window.geometry(), target);

    slide.slideClosed(target);
    EXPECT_EQ(slide.state(), ShadeSlide::State::closing);
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 2; }));
    EXPECT_EQ(ended.at(1), (QVariantList{false, false}));
    EXPECT_EQ(slide.state(), ShadeSlide::State::closed);
    EXPECT_FALSE(window.isVisible());
    // Only the height has shrunk; position and width stay those of the target.
    EXPECT_EQ(window.geometry(), QRect(100, 25, 600, 1));
}

TEST(ShadeSlide, StopLeavesTheEndStateAndAStaleCompletionDoesNothing)
{
    QWidget window;
    // An hour cannot pass during the test, so the end seen below can only come from stop().
    ShadeSlide slide(window, 1h);
    QSignalSpy ended(&slide, &ShadeSlide::ended);
    slide.slideOpen(target);
    const quint64 first = slide.generation();
    slide.stop();
    EXPECT_EQ(slide.state(), ShadeSlide::State::open);
    EXPECT_EQ(window.geometry(), target);
    EXPECT_TRUE(window.isVisible());
    ASSERT_EQ(ended.count(), 1);
    EXPECT_EQ(ended.at(0), (QVariantList{true, true}));
    slide.stop();
    EXPECT_EQ(ended.count(), 1) << "nothing runs";

    // A short slide replaced by a jump: its completion never lands.
    ShadeSlide quick(window, 5ms);
    QSignalSpy quickEnded(&quick, &ShadeSlide::ended);
    quick.slideOpen(target);
    // No event loop runs between the two calls, so the slide is replaced before its 5 ms can
    // complete.
    quick.jumpClosed(target);
    EXPECT_GT(quick.generation(), first);
    QWidget probe;
    ShadeSlide timer(probe, 50ms); // outlasts the replaced slide
    QSignalSpy timerEnded(&timer, &ShadeSlide::ended);
    timer.slideOpen(target);
    // Waiting for the 50 ms slide keeps the event loop running well past the 5 ms, so a late
    // completion of the replaced slide would have shown itself by now.
    ASSERT_TRUE(waitUntil([&] { return timerEnded.count() == 1; }));
    EXPECT_EQ(quick.state(), ShadeSlide::State::closed);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(quickEnded.count(), 1) << "only the stop of the replaced slide";
}

} // namespace
