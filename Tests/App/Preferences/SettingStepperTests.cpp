/*
 * Tests a stepper with the range 1 to 20 and a step of 1, bound to a plain counter instead of the
 * preferences. Every case stores a start value, builds a new stepper on it and looks at the value,
 * the number of writes or the state of the buttons. Start values outside the range are part of the
 * tests, up to the limits of qint64.
 */
#include "MirelNotes/Preferences/SettingStepper.h"

#include "PreferencesControlsFixture.h"

#include <QLabel>
#include <QToolButton>

#include <limits>

#include <gtest/gtest.h>

namespace {

// A plain value the stepper is bound to, counting the writes.
struct StepperStoredValue {
    qint64 value = 0;
    int writes = 0;

    // Both functions capture `this`, so the struct must stay in place and outlive the stepper
    // using them.
    ValueBinding<qint64> binding()
    {
        return {[this] { return value; }, [this](const qint64& v) {
                    value = v;
                    ++writes;
                },
                {}};
    }
};

QString stepperCountTitle(qint64 n)
{
    return QStringLiteral("Count %1").arg(n);
}

class SettingStepperTest : public PreferencesControlsTest {
protected:
    SettingStepper& make(qint64 start)
    {
        // Stored directly, not through the binding, so it does not count as a write.
        stored.value = start;
        return place(new SettingStepper(stepperCountTitle, {1, 20, 1}, stored.binding()));
    }
    StepperStoredValue stored;
};

TEST_F(SettingStepperTest, ButtonsStepWithinTheRangeFromWhereverTheValueIs)
{
    const qint64 most = std::numeric_limits<qint64>::max();
    const qint64 least = std::numeric_limits<qint64>::min();
    // A step from outside lands on the nearest bound: 25 down gives 20 and -7 up gives 1, with one
    // write each. A step further away, such as 0 down or the largest qint64 up, writes nothing,
    // and the latter must not overflow.
    const struct {
        qint64 start;
        bool up;
        qint64 result;
        int writes;
    } cases[] = {{5, true, 6, 1},     {5, false, 4, 1},  {20, true, 20, 0}, {1, false, 1, 0},
                 {0, true, 1, 1},     {0, false, 0, 0},  {-7, true, 1, 1},  {25, false, 20, 1},
                 {most, false, 20, 1}, {least, true, 1, 1}, {most, true, most, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << (c.up ? " up" : " down"));
        stored.writes = 0;
        SettingStepper& stepper = make(c.start);
        (c.up ? stepper.increment() : stepper.decrement()).click();
        EXPECT_EQ(stored.value, c.result);
        EXPECT_EQ(stored.writes, c.writes);
        // Removed at once, so that steppers of earlier cases do not pile up on the shared value.
        delete &stepper;
    }
}

TEST_F(SettingStepperTest, TheTitleComesFromTheStoredValueAndTheBoundsDisableTheButtons)
{
    // A value below the range can still go up and one at a bound can only go back inside: 0 and 1
    // both disable the decrement button.
    const struct {
        qint64 value;
        bool down;
        bool up;
    } cases[] = {{1, false, true}, {20, true, false}, {0, false, true}, {7, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        SettingStepper& stepper = make(c.value);
        EXPECT_EQ(stepper.title().text(), stepperCountTitle(c.value));
        EXPECT_EQ(stepper.decrement().isEnabled(), c.down);
        EXPECT_EQ(stepper.increment().isEnabled(), c.up);
        EXPECT_EQ(stored.writes, 0) << "showing writes nothing";
        delete &stepper;
    }
}

} // namespace
