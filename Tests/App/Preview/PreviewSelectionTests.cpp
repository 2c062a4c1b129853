/*
 * Checks how a click position grows into a word, a paragraph or a bare caret, and how a press
 * followed by drags builds a selection. The first test is a table of positions against expected
 * ranges. The second keeps one selection object through a chain of calls, so what a drag or a
 * Shift press selects depends on the anchor left by the press before it.
 */
#include "MirelNotes/Preview/PreviewSelection.h"

#include <gtest/gtest.h>

namespace {

using Unit = PreviewSelection::Unit;

struct UnitCase {
    QString text;
    qsizetype pos;
    Unit unit;
    // Half-open range in UTF-16 units: {4, 7} covers units 4, 5 and 6. A character unit gives an
    // empty range, and a paragraph includes its line break if it has one.
    TextRange expected;
};

TEST(PreviewSelection, UnitsFollowWordsClustersAndLines)
{
    const QString math = QStringLiteral("see \U0001D49C\U0001D4B7\U0001D4B8 now"); // three non-BMP letters
    const QString emoji = QStringLiteral("a \U0001F44D\U0001F3FD b");                // thumbs up, skin tone
    const QString lines = QStringLiteral("one\ntwo words\nthree");
    for (const UnitCase& c : {
             UnitCase{lines, 6, Unit::word, {4, 7}},
             UnitCase{lines, 4, Unit::word, {4, 7}},
             UnitCase{lines, 7, Unit::word, {7, 8}}, // the space itself
             UnitCase{lines, 6, Unit::paragraph, {4, 14}},
             UnitCase{lines, 15, Unit::paragraph, {14, 19}},
             UnitCase{lines, 0, Unit::paragraph, {0, 4}},
             UnitCase{math, 6, Unit::word, {4, 10}},     // from inside the second letter's pair
             UnitCase{math, 5, Unit::character, {4, 4}}, // a low surrogate snaps back
             UnitCase{emoji, 3, Unit::word, {2, 6}},     // the whole cluster
             UnitCase{emoji, 5, Unit::character, {2, 2}},
         }) {
        EXPECT_EQ(PreviewSelection::unitAt(c.text, c.pos, c.unit), c.expected)
            << c.text.toStdString() << " @" << c.pos << " unit " << int(c.unit);
    }
}

TEST(PreviewSelection, DragJoinsThePressedUnitWithTheReachedOne)
{
    const QString text = QStringLiteral("alpha beta gamma\ndelta");
    PreviewSelection selection;
    selection.press(text, 7, Unit::word); // beta
    EXPECT_EQ(selection.selectedText(text), QStringLiteral("beta"));
    selection.drag(text, 13);
    EXPECT_EQ(selection.selectedText(text), QStringLiteral("beta gamma"));
    // Position 1 reaches alpha, {0, 5}, which joins beta, {6, 10}, as {0, 10}. The anchor changes
    // to beta's far end, 10, so the pressed word stays selected when the drag goes backwards.
    selection.drag(text, 1);
    EXPECT_EQ(selection.selectedText(text), QStringLiteral("alpha beta"));
    EXPECT_EQ(selection.anchor(), 10);

    selection.press(text, 2, Unit::character);
    selection.drag(text, 8);
    EXPECT_EQ(selection.selectedText(text), QStringLiteral("pha be"));
    selection.press(text, 20, Unit::character, true); // Shift keeps the anchor
    EXPECT_EQ(selection.range(), (TextRange{2, 20}));

    selection.press(text, 19, Unit::paragraph);
    EXPECT_EQ(selection.selectedText(text), QStringLiteral("delta"));
    selection.selectAll(text);
    EXPECT_EQ(selection.selectedText(text), text);
    selection.collapse(0);
    EXPECT_TRUE(selection.isEmpty());
}

} // namespace
