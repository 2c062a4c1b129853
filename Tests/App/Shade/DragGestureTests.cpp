// The pull tab's gesture over recorded pointer sequences: the exact outputs.
#include "MirelNotes/Shade/DragGesture.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using O = DragOutput;

// One input to the gesture. The position means nothing for a cancel, which passes none on.
struct Step {
    enum class Op { press, move, release, cancel } op;
    QPointF at;
};

Step press(double x, double y) { return {Step::Op::press, {x, y}}; }
Step move(double x, double y) { return {Step::Op::move, {x, y}}; }
Step release(double x, double y) { return {Step::Op::release, {x, y}}; }
Step cancel() { return {Step::Op::cancel, {}}; }

// The two flags go to the gesture's constructor. The outputs are those of the whole sequence in
// order, not split up by step.
struct Sequence {
    const char* name;
    bool canShrink;
    bool tearOff;
    std::vector<Step> steps;
    std::vector<O> outputs;
};

// The press lands 30 px into the view.
constexpr double viewX = 30;

// Plays the steps into a fresh gesture and joins what each call returns, so no state is carried
// from one sequence to the next.
std::vector<O> run(const Sequence& sequence)
{
    DragGesture gesture(sequence.canShrink, sequence.tearOff);
    std::vector<O> all;
    for (const Step& step : sequence.steps) {
        std::vector<O> out;
        switch (step.op) {
        case Step::Op::press: out = gesture.press(step.at, viewX); break;
        case Step::Op::move: out = gesture.move(step.at); break;
        case Step::Op::release: out = gesture.release(step.at); break;
        case Step::Op::cancel: out = gesture.cancel(); break;
        }
        all.insert(all.end(), out.begin(), out.end());
    }
    // Holds for sequences that never had a press as well, since the gesture is then inactive
    // throughout.
    EXPECT_FALSE(gesture.isActive()) << sequence.name << ": every sequence ends the gesture";
    return all;
}

std::string describe(const std::vector<O>& outputs)
{
    // Indexed by the numeric value of the kind, so the names have to stand in the order of the
    // enum, and a new kind needs its name here before it is described.
    static const char* names[] = {"resizeStep", "horizontalStep", "showGhost", "moveGhost",
                                  "tearOff",    "resizeEnded",    "horizontalEnded", "tap"};
    std::string text;
    for (const O& o : outputs) {
        text += std::string(names[int(o.kind)]) + "(" + std::to_string(o.delta) + ", x " + std::to_string(o.x) + ", "
            + std::to_string(o.point.x()) + "/" + std::to_string(o.point.y()) + ") ";
    }
    return text;
}

// Steps are measured from the press, with y growing downwards. A press at y 5 with moves to 8 and
// 30 gives 3 and 25, not 3 and 22. The release adds no step: letting go at 31 leaves 25 as the
// last one. With shrinking allowed, 2 px along an axis leaves the drag undecided and 3 px decides
// it, a tie going to vertical. The axis then stays, so a horizontal drag ignores 55 px of downward
// travel.
TEST(DragGesture, RecordedSequencesGiveExactlyTheirOutputs)
{
    // Without shrinking, the first pixel already resizes, and a gesture that ends 1 px lower still
    // taps after its end, even 80 px to the side; 25 px lower it does not. With a tear-off, 5 px
    // down gives just the end, while 6 px shows the ghost, after which any release tears off. A
    // cancel ends a resize or sideways drag once, but returns nothing while the ghost shows, so
    // whoever shows the ghost gets no output telling it to take it away.
    const std::vector<Sequence> sequences = {
        {"click", true, false, {press(100, 5), release(100, 5)}, {O::tap(viewX)}},
        {"jittery click posts nothing before the drag is decided", true, false,
         {press(100, 5), move(101, 6), move(102, 4), move(100, 7), release(101, 6)}, {O::tap(viewX)}},
        {"vertical: the first step carries the whole travel", true, false,
         {press(100, 5), move(101, 7), move(101, 8), move(102, 30), release(102, 31)},
         {O::resizeStep(3), O::resizeStep(25), O::resizeEnded()}},
        {"upwards is a negative step", true, false, {press(100, 40), move(100, 30), release(100, 30)},
         {O::resizeStep(-10), O::resizeEnded()}},
        {"horizontal locks for the rest of the gesture", true, false,
         {press(100, 5), move(103, 6), move(150, 60), move(90, 5), release(90, 5)},
         {O::horizontalStep(3), O::horizontalStep(50), O::horizontalStep(-10), O::horizontalEnded()}},
        {"a tie is vertical", true, false, {press(100, 5), move(103, 8), release(103, 8)},
         {O::resizeStep(3), O::resizeEnded()}},
        {"without shrinking a sideways drag posts level steps and ends as a click", false, false,
         {press(100, 5), move(140, 5), move(180, 6), release(180, 6)},
         {O::resizeStep(0), O::resizeStep(1), O::resizeEnded(), O::tap(viewX)}},
        {"without shrinking a jittery click resizes by its jitter, ends, then taps", false, false,
         {press(100, 5), move(100, 6), release(100, 6)}, {O::resizeStep(1), O::resizeEnded(), O::tap(viewX)}},
        {"without shrinking a vertical drag is no click", false, false,
         {press(100, 5), move(100, 30), release(100, 30)}, {O::resizeStep(25), O::resizeEnded()}},
        {"a tear-off 5 down shows no ghost and never resizes", true, true,
         {press(100, 5), move(100, 10), release(100, 10)}, {O::resizeEnded()}},
        {"a tear-off beyond 5 shows the ghost, moves it and tears off at the release", true, true,
         {press(100, 5), move(100, 11), move(120, 40), release(130, 50)},
         {O::showGhost(viewX, {100, 11}), O::moveGhost({120, 40}), O::tearOff(viewX, {130, 50})}},
        {"once the ghost shows, a release above the start still tears off", true, true,
         {press(100, 5), move(100, 12), move(100, 0), release(101, 0)},
         {O::showGhost(viewX, {100, 12}), O::moveGhost({100, 0}), O::tearOff(viewX, {101, 0})}},
        {"an upward drag with a tear-off does nothing but end", true, true,
         {press(100, 20), move(100, 10), release(100, 10)}, {O::resizeEnded()}},
        {"a sideways drag with a tear-off moves the awning", true, true,
         {press(100, 5), move(110, 6), release(110, 6)}, {O::horizontalStep(10), O::horizontalEnded()}},
        {"a click with a tear-off taps", true, true, {press(100, 5), move(101, 6), release(101, 6)}, {O::tap(viewX)}},
        {"lost mid-resize: one end, no tap", false, false, {press(100, 5), move(100, 6), cancel(), release(100, 6)},
         {O::resizeStep(1), O::resizeEnded()}},
        {"lost mid sideways drag: one end", true, false, {press(100, 5), move(120, 5), cancel()},
         {O::horizontalStep(20), O::horizontalEnded()}},
        {"lost mid tear-off: no tear-off", true, true, {press(100, 5), move(100, 20), cancel(), release(100, 20)},
         {O::showGhost(viewX, {100, 20})}},
        {"lost before deciding: nothing", true, false, {press(100, 5), move(101, 5), cancel()}, {}},
        {"steps before a press do nothing", true, false, {move(100, 50), release(100, 50), cancel()}, {}},
        {"a press without the release of the last ends the last first", true, false,
         {press(100, 5), move(100, 20), press(200, 5), release(200, 5)},
         {O::resizeStep(15), O::resizeEnded(), O::tap(viewX)}},
    };
    for (const Sequence& sequence : sequences) {
        const std::vector<O> outputs = run(sequence);
        // The descriptions are built just when the comparison fails, as gtest does not evaluate
        // the streamed part otherwise.
        EXPECT_EQ(outputs, sequence.outputs) << sequence.name << "\n got: " << describe(outputs)
                                             << "\n want: " << describe(sequence.outputs);
    }
}

// Checks the state between the calls, which the recorded outputs above cannot show.
TEST(DragGesture, TheAxisAndTearOffStateFollowTheGesture)
{
    DragGesture gesture(true, true);
    gesture.press({10, 10}, 4);
    EXPECT_TRUE(gesture.isActive());
    EXPECT_EQ(gesture.axis(), DragGesture::Axis::none);
    // Three px down is enough to settle the axis but not to begin the tear-off.
    gesture.move({10, 13});
    EXPECT_EQ(gesture.axis(), DragGesture::Axis::vertical);
    EXPECT_FALSE(gesture.isTearingOff());
    // Now 6 px from the press at y 10, one more than the 5 px that still count as no tear-off.
    gesture.move({10, 16});
    EXPECT_TRUE(gesture.isTearingOff());
    // The release has to reset the axis and the tear-off state too, not just the active flag, so
    // that the next press starts undecided.
    gesture.release({10, 16});
    EXPECT_FALSE(gesture.isActive());
    EXPECT_FALSE(gesture.isTearingOff());
    EXPECT_EQ(gesture.axis(), DragGesture::Axis::none);
}

} // namespace
