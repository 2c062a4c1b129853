/*
 * Runs each stepper's label function over a table of values and compares the text it returns.
 */
#include "MirelNotes/Preferences/EditorLabels.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

struct EditorLabelCase {
    // Holds the function itself, so a single loop can call all the labels alike.
    std::function<QString(qint64)> label;
    qint64 value;
    const char* text;
};

// Each stepper's label at the bounds of its range, and one value between.
const EditorLabelCase editorLabelCases[] = {
    {EditorLabels::margin, 8, "Margin: 8 pt"},
    {EditorLabels::margin, 20, "Margin: 20 pt"},
    {EditorLabels::margin, 80, "Margin: 80 pt"},
    {EditorLabels::fontSize, 8, "Size: 8 pt"},
    {EditorLabels::fontSize, 10, "Size: 10 pt"},
    {EditorLabels::fontSize, 24, "Size: 24 pt"},
    {EditorLabels::fontSize, 32, "Size: 32 pt"},
    {EditorLabels::codeWidth, 0, "Width: No limit"},
    {EditorLabels::codeWidth, 10, "Width: 10 chars"},
    {EditorLabels::codeWidth, 240, "Width: 240 chars"},
    {EditorLabels::codeWidth, -10, "Width: -10 chars"},
    {EditorLabels::resizeStep, 8, "Resize step: 8 px"},
    {EditorLabels::resizeStep, 128, "Resize step: 128 px"},
    {EditorLabels::margin, 1000000000000, "Margin: 1000000000000 pt"},
};

// The labels format what they are given and don't clamp it: -10 gives "Width: -10 chars" and 10^12
// is written out in full, with no digit grouping. Of the widths listed, 0 alone turns into words,
// "No limit".
TEST(EditorLabels, StepperTitlesAtTheirBounds)
{
    for (const EditorLabelCase& c : editorLabelCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.label(c.value), QLatin1String(c.text));
    }
}

} // namespace
