/*
 * Checks, for all eight combinations of changed text, theme and raw mode, what a preview must do
 * in its whole-text form and in its windowed form.
 */
#include "MirelNotes/Preview/PreviewUpdate.h"

#include <gtest/gtest.h>

using PreviewUpdate::Changes;
using PreviewUpdate::WholeTextSteps;
using PreviewUpdate::WindowStep;

struct UpdateRow {
    Changes changes;
    // A text change outweighs the other two: each row that has one expects all three steps and a
    // load from the top. Without it the offset is kept, and raw mode alone restyles but asks for
    // no redisplay, which a theme change does.
    WholeTextSteps wholeText;
    WindowStep window;
};

class PreviewUpdateTable : public testing::TestWithParam<UpdateRow> {};

TEST_P(PreviewUpdateTable, DecidesRestyleRedisplayAndScroll)
{
    const UpdateRow& row = GetParam();
    EXPECT_EQ(PreviewUpdate::wholeText(row.changes), row.wholeText);
    EXPECT_EQ(PreviewUpdate::window(row.changes), row.window);
}

// {text, theme, raw} -> {restyle, redisplay, from top}, window step.
INSTANTIATE_TEST_SUITE_P(
    EveryCombination, PreviewUpdateTable,
    testing::Values(UpdateRow{{false, false, false}, {false, false, false}, WindowStep::none},
                    UpdateRow{{false, false, true}, {true, false, false}, WindowStep::reloadAtOffset},
                    UpdateRow{{false, true, false}, {true, true, false}, WindowStep::reloadAtOffset},
                    UpdateRow{{false, true, true}, {true, true, false}, WindowStep::reloadAtOffset},
                    UpdateRow{{true, false, false}, {true, true, true}, WindowStep::loadFromTop},
                    UpdateRow{{true, false, true}, {true, true, true}, WindowStep::loadFromTop},
                    UpdateRow{{true, true, false}, {true, true, true}, WindowStep::loadFromTop},
                    UpdateRow{{true, true, true}, {true, true, true}, WindowStep::loadFromTop}));
