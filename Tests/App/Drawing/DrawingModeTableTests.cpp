/*
 * Checks which parts of the editor's drawing are switched on for the four combinations of raw and
 * read-only. One parameterised test compares the mode and the fixed elements with a row of
 * expectations. The other hands per-mode flags to elements() and checks that line numbers and
 * whitespace follow the flag of the mode in force.
 */
#include "MirelNotes/Drawing/DrawingModeTable.h"

#include <gtest/gtest.h>

using namespace DrawingModeTable;

namespace {

struct ModeCase {
    bool raw;
    bool readOnly;
    DrawingMode mode;
    bool backgrounds;
    GutterStripes stripes;
    bool overlays;
};

class DrawingModeTableTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(DrawingModeTableTest, ModeAndElements)
{
    const ModeCase c = GetParam();
    EXPECT_EQ(mode(c.raw, c.readOnly), c.mode);
    // The empty flag sets concern only line numbers and whitespace, which this test leaves to the
    // one below.
    const Elements shown = elements(c.raw, c.readOnly, {}, {});
    EXPECT_EQ(shown.backgrounds, c.backgrounds);
    EXPECT_EQ(shown.stripes, c.stripes);
    EXPECT_EQ(shown.overlays, c.overlays);
    EXPECT_TRUE(shown.caretBar) << "the caret bar shows in every mode";
}

// Raw wins the mode; read-only wins the stripes.
INSTANTIATE_TEST_SUITE_P(AllModes, DrawingModeTableTest,
                         ::testing::Values(ModeCase{false, false, DrawingMode::edit, true, GutterStripes::diagonal, true},
                                           ModeCase{false, true, DrawingMode::readOnly, true, GutterStripes::none, true},
                                           ModeCase{true, false, DrawingMode::raw, false, GutterStripes::horizontal, false},
                                           ModeCase{true, true, DrawingMode::raw, false, GutterStripes::none, false}));

TEST(DrawingModeFlags, EachModeReadsItsOwnFlagAndRawWinsOverReadOnly)
{
    // The flags are given by position: raw, edit, read-only.
    const PerMode onlyRaw{true, false, false};
    const PerMode onlyEdit{false, true, false};
    const PerMode onlyReadOnly{false, false, true};
    struct Row {
        bool raw;
        bool readOnly;
        PerMode flags;
        bool shown;
    };
    const Row rows[] = {
        {false, false, onlyEdit, true},     {false, false, onlyRaw, false},   {false, false, onlyReadOnly, false},
        {false, true, onlyReadOnly, true},  {false, true, onlyEdit, false},   {true, false, onlyRaw, true},
        {true, false, onlyEdit, false},     {true, true, onlyRaw, true},      {true, true, onlyReadOnly, false},
    };
    for (const Row& row : rows) {
        // The row's flags go into one argument at a time with the other left empty, so swapped
        // arguments, or one setting leaking into the other, fail the checks.
        const Elements lineNumbers = elements(row.raw, row.readOnly, row.flags, {});
        const Elements whitespace = elements(row.raw, row.readOnly, {}, row.flags);
        EXPECT_EQ(lineNumbers.lineNumbers, row.shown) << row.raw << row.readOnly;
        EXPECT_FALSE(lineNumbers.whitespace);
        EXPECT_EQ(whitespace.whitespace, row.shown) << row.raw << row.readOnly;
        EXPECT_FALSE(whitespace.lineNumbers);
    }
}

} // namespace
