/*
 * Runs ShadeToggle::decide over a table of shade states and menu requests, and compares the action
 * for each, with the row's name printed on a mismatch.
 */
#include "MirelNotes/Shade/ShadeToggle.h"

#include <gtest/gtest.h>

namespace {

using ShadeToggle::Action;

struct ClickCase {
    const char* name;
    // By the rows' names the four flags mean, in order: a shade exists, window mode, open,
    // animating. An empty initializer sets all four to false, which is the state with no shade.
    ShadeToggle::ShadeState shade;
    bool menuRequested;
    Action expected;
};

TEST(ShadeToggle, StatusClickTable)
{
    const ClickCase cases[] = {
        {"menu wins over everything", {true, false, true, false}, true, Action::showMenu},
        {"menu without a shade", {}, true, Action::showMenu},
        {"no shade yet", {}, false, Action::nothing},
        {"closed shade opens", {true, false, false, false}, false, Action::expand},
        {"closed and still animating opens", {true, false, false, true}, false, Action::expand},
        {"open shade closes", {true, false, true, false}, false, Action::close},
        {"sliding shade is left alone", {true, false, true, true}, false, Action::nothing},
        {"window mode comes forward", {true, true, true, false}, false, Action::bringForward},
        {"window mode while animating comes forward", {true, true, true, true}, false, Action::bringForward},
    };
    for (const ClickCase& c : cases)
        EXPECT_EQ(ShadeToggle::decide(c.shade, c.menuRequested), c.expected) << c.name;
}

} // namespace
