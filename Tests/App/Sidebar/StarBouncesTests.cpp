/*
 * Checks how a star's scale grows and drops back, without real waiting. The tracker reads its time
 * from the fixture and hands each delayed return to the fixture's queue, so a test decides when
 * time moves and whether a due return runs. Scales are computed from the clock when asked for,
 * while a bounce ends only when a return runs.
 */
#include "MirelNotes/Sidebar/StarBounces.h"

#include <QEasingCurve>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// A bounce tracker on a hand-driven clock whose scheduled returns are run by the test.
class StarBouncesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bounces.setClock([this] { return now; });
        bounces.setScheduler([this](int ms, QObject*, std::function<void()> action) {
            pending.append({now + ms, std::move(action)});
        });
    }

    // Advances the clock, running each return that falls due.
    void advanceTo(qint64 ms)
    {
        now = ms;
        // Only the front is looked at, which is enough because each return here has the same 350
        // ms delay and so falls due in the order it was queued. An entry is taken out before it
        // runs.
        while (!pending.isEmpty() && pending.first().first <= now)
            pending.takeFirst().second();
    }

    StarBounces bounces;
    qint64 now = 1000;
    QList<std::pair<qint64, std::function<void()>>> pending;
    const QUrl note = QUrl::fromLocalFile(QStringLiteral("/v/a.md"));
    const QUrl other = QUrl::fromLocalFile(QStringLiteral("/v/b.md"));
};

TEST_F(StarBouncesTest, GrowsToOnePointThreeThenSnapsBackAfterThreeHundredFiftyMilliseconds)
{
    QSignalSpy changed(&bounces, &StarBounces::changed);
    bounces.start(note);
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending.first().first, 1000 + 350);
    EXPECT_DOUBLE_EQ(bounces.scale(note), 1.0) << "the growth starts from the normal size";
    EXPECT_TRUE(bounces.isGrowing());
    advanceTo(1000 + 175);
    // Halfway along, OutBack gives about 1.088, so the scale is about 1 + 0.3 * 1.088 = 1.326.
    EXPECT_GT(bounces.scale(note), 1.3) << "the curve overshoots like a spring";
    advanceTo(1000 + 349);
    EXPECT_NEAR(bounces.scale(note), 1.3, 0.01);
    EXPECT_DOUBLE_EQ(bounces.scale(other), 1.0);
    advanceTo(1000 + 350);
    EXPECT_FALSE(bounces.isBouncing(note));
    EXPECT_DOUBLE_EQ(bounces.scale(note), 1.0) << "snapped back, not animated";
    EXPECT_FALSE(bounces.isGrowing());
    // One signal for the start and one for the return; nothing is emitted for the sizes in
    // between.
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(StarBouncesTest, TheFullSizeHoldsUntilTheReturnRuns)
{
    bounces.start(note);
    // Setting the clock directly, not through advanceTo(), leaves the due return in the queue.
    now = 1000 + 500; // the return is late
    EXPECT_DOUBLE_EQ(bounces.scale(note), 1.3);
    EXPECT_FALSE(bounces.isGrowing());
}

TEST_F(StarBouncesTest, ASecondClickKeepsTheStarEnlargedAndTheFirstReturnEndsIt)
{
    bounces.start(note);
    advanceTo(1200);
    bounces.start(note);
    EXPECT_EQ(pending.size(), 2);
    // The progress is still measured from the first click at 1000: 200 of 350 ms. A restart would
    // put the scale back to 1.0 here.
    EXPECT_NEAR(bounces.scale(note), 1.0 + 0.3 * QEasingCurve(QEasingCurve::OutBack).valueForProgress(200.0 / 350), 1e-9)
        << "the growth goes on, not restarted";
    advanceTo(1350);
    EXPECT_FALSE(bounces.isBouncing(note));
    // The second click's own return, due at 1200 + 350, finds the bounce already over and must
    // change nothing.
    advanceTo(1550);
    EXPECT_FALSE(bounces.isBouncing(note));
    EXPECT_TRUE(pending.isEmpty());
}

TEST_F(StarBouncesTest, EachNoteBouncesOnItsOwn)
{
    bounces.start(note);
    advanceTo(1300);
    bounces.start(other);
    advanceTo(1350);
    EXPECT_FALSE(bounces.isBouncing(note));
    EXPECT_TRUE(bounces.isBouncing(other));
    advanceTo(1650);
    EXPECT_FALSE(bounces.isBouncing(other));
}

} // namespace
