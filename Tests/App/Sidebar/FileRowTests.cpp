/*
 * Checks the geometry, visibility, hit testing and background of a sidebar file row as plain
 * functions of its inputs. A test starts from note() or image(), sets the flags it is about, and
 * gets its rectangles through layoutOf() or, where it needs the row rectangle itself, from
 * FileRow::layout. Hit tests feed the centre of a laid-out part back into partAt, so what is shown
 * and what takes clicks are checked together. QRect's right() and bottom() are inclusive, which is
 * where the + 1 and - 1 terms in the expected values come from.
 */
#include "MirelNotes/Sidebar/FileRow.h"

#include <gtest/gtest.h>

namespace {

constexpr int width = 280;

// Flags not set here keep the defaults of FileRow::Inputs, and several tests rely on those being
// off, such as the empty insertion lines expected of a bare note().
FileRow::Inputs note(int depth = 0)
{
    FileRow::Inputs inputs;
    inputs.name = QStringLiteral("Plan");
    inputs.depth = depth;
    return inputs;
}

FileRow::Inputs image(int depth = 0)
{
    FileRow::Inputs inputs = note(depth);
    inputs.name = QStringLiteral("shot.SVG");
    inputs.isImage = true;
    return inputs;
}

// The height is asked for with the same inputs and width that are then laid out, so the rectangle
// fits its content. The top of 40 exposes any part placed without adding the row's own top.
FileRow::Layout layoutOf(const FileRow::Inputs& inputs)
{
    return FileRow::layout(QRect(0, 40, width, FileRow::height(inputs, width)), inputs);
}

TEST(FileRow, ContentStartsAtTheIndentOfEachDepth)
{
    for (int depth : {0, 1, 3, 6}) {
        const int indent = depth * 16 + 10;
        EXPECT_EQ(layoutOf(note(depth)).name.left(), indent) << depth;
        const FileRow::Layout picture = layoutOf(image(depth));
        EXPECT_EQ(picture.glyph.left(), indent) << depth;
        EXPECT_EQ(picture.glyph.width(), 14) << depth;
        // The name follows the 14 pixel glyph after a gap of 4. At depth 1 the glyph starts at 26
        // and the name at 44.
        EXPECT_EQ(picture.name.left(), indent + 18) << depth;
    }
    EXPECT_EQ(layoutOf(note(3)).name.left(), 58);
    EXPECT_TRUE(layoutOf(note()).glyph.isEmpty()) << "notes have no leading glyph";
}

TEST(FileRow, TheStarIsTwentySquareAtTheTrailingEdge)
{
    const FileRow::Layout layout = layoutOf(note());
    EXPECT_EQ(layout.star.size(), QSize(20, 20));
    // The last pixel column is 279, so a trailing margin of 8 puts the star's right edge at 271
    // and its left edge at 252. The text column then ends at 251, directly beside it.
    EXPECT_EQ(layout.star.right(), width - 1 - 8);
    EXPECT_EQ(layout.star.center().y(), layout.textColumn.center().y());
    EXPECT_EQ(layout.textColumn.right(), layout.star.left() - 1);
}

TEST(FileRow, TheStarShowsWhenStarredOrHoveredAndTakesClicksOnlyThen)
{
    for (const bool starred : {false, true}) {
        for (const bool hovering : {false, true}) {
            FileRow::Inputs inputs = note();
            inputs.starred = starred;
            inputs.hovering = hovering;
            const FileRow::Layout layout = layoutOf(inputs);
            EXPECT_EQ(layout.starVisible, starred || hovering) << starred << hovering;
            // Compares two truth values: the star's centre must hit the star exactly when the star
            // is visible. Of the four combinations, only a note neither starred nor hovered gives
            // false.
            EXPECT_EQ(FileRow::partAt(layout, layout.star.center()) == RowPart::star, starred || hovering);
        }
    }
}

TEST(FileRow, ImageButtonsShowOnHoverEachUnderItsOwnCondition)
{
    // Each button needs hovering together with its own permission. The first row has both
    // permissions but no hover and shows nothing; the third shows the preview button alone.
    const struct {
        bool hovering;
        bool canPreview;
        bool canInsert;
        bool preview;
        bool insert;
    } cases[] = {
        {false, true, true, false, false}, {true, true, true, true, true},   {true, true, false, true, false},
        {true, false, true, false, true},  {true, false, false, false, false},
    };
    for (const auto& c : cases) {
        FileRow::Inputs inputs = image();
        inputs.hovering = c.hovering;
        inputs.canPreview = c.canPreview;
        inputs.canInsert = c.canInsert;
        const FileRow::Layout layout = layoutOf(inputs);
        EXPECT_EQ(layout.previewButtonVisible, c.preview);
        EXPECT_EQ(layout.insertButtonVisible, c.insert);
        EXPECT_FALSE(layout.starVisible) << "images have no star";
        // The button rectangles are checked in every case, shown or not. They keep their places
        // while hidden, which is what lets the hit tests below aim at a button that must not
        // respond.
        EXPECT_EQ(layout.insertButton.size(), QSize(20, 20));
        EXPECT_EQ(layout.insertButton.right(), width - 1 - 8);
        EXPECT_EQ(layout.previewButton.right(), layout.insertButton.left() - 1);
        EXPECT_EQ(FileRow::partAt(layout, layout.previewButton.center()) == RowPart::previewButton, c.preview);
        EXPECT_EQ(FileRow::partAt(layout, layout.insertButton.center()) == RowPart::insertButton, c.insert);
    }
}

TEST(FileRow, RenamingShowsAnEighteenHighFieldAndHidesTheTrailingControls)
{
    // The loop variable is a copy because the elements of an initializer list are const and the
    // body changes the inputs.
    for (FileRow::Inputs inputs : {note(2), image(2)}) {
        inputs.isEditing = true;
        // Hover, star and both permissions would otherwise bring up the trailing controls, so
        // their absence below can only come from isEditing.
        inputs.hovering = true;
        inputs.starred = true;
        inputs.canPreview = inputs.canInsert = true;
        const FileRow::Layout layout = layoutOf(inputs);
        EXPECT_EQ(layout.renameField.height(), 18);
        EXPECT_EQ(layout.renameField.right(), width - 1 - 8) << "the field takes the controls' room";
        EXPECT_FALSE(layout.starVisible || layout.previewButtonVisible || layout.insertButtonVisible);
        EXPECT_EQ(layout.preferredHeight, 18 + 12);
        EXPECT_EQ(layout.glyph.isEmpty(), !inputs.isImage) << "an image keeps its glyph";
    }
}

TEST(FileRow, PreviewAndDateAddLinesBelowTheName)
{
    FileRow::Inputs plain = note();
    FileRow::Inputs withDate = note();
    withDate.date = QStringLiteral("yesterday");
    // Each set of inputs extends an earlier one by a single thing, so every height comparison
    // below measures just the date, the preview, or the second preview line.
    FileRow::Inputs shortPreview = withDate;
    shortPreview.preview = QStringLiteral("A first line");
    FileRow::Inputs longPreview = withDate;
    longPreview.preview = QStringLiteral("a rather long preview line ").repeated(20);
    const FileRow::Layout shortLayout = layoutOf(shortPreview);
    const FileRow::Layout longLayout = layoutOf(longPreview);
    EXPECT_LT(layoutOf(plain).preferredHeight, layoutOf(withDate).preferredHeight);
    EXPECT_LT(layoutOf(withDate).preferredHeight, shortLayout.preferredHeight);
    EXPECT_EQ(shortLayout.previewLines.size(), 1);
    EXPECT_EQ(longLayout.previewLines.size(), 2) << "at most two lines";
    EXPECT_GT(longLayout.preferredHeight, shortLayout.preferredHeight);
    // bottom() is the last pixel row of the name, so + 1 reaches the first free one and + 2 is the
    // gap. The same spacing separates the preview from the date.
    EXPECT_EQ(shortLayout.preview.top(), shortLayout.name.bottom() + 1 + 2);
    EXPECT_EQ(shortLayout.date.top(), shortLayout.preview.bottom() + 1 + 2);
    EXPECT_TRUE(layoutOf(plain).preview.isEmpty());
}

TEST(FileRow, InsertionLinesRunAlongTheTopAndBottomEdges)
{
    FileRow::Inputs inputs = note();
    inputs.insertBefore = inputs.insertAfter = true;
    const QRect rect(0, 40, width, FileRow::height(inputs, width));
    const FileRow::Layout layout = FileRow::layout(rect, inputs);
    EXPECT_EQ(layout.insertBeforeLine, QRect(4, rect.top(), width - 8, 2));
    EXPECT_EQ(layout.insertAfterLine, QRect(4, rect.bottom() - 1, width - 8, 2));
    EXPECT_TRUE(layoutOf(note()).insertBeforeLine.isEmpty());
    EXPECT_TRUE(layoutOf(note()).insertAfterLine.isEmpty());
}

TEST(FileRow, SelectionWinsOverHover)
{
    const struct {
        bool selected;
        bool hovering;
        RowBackground background;
    } cases[] = {{true, true, RowBackground::selection},
                 {true, false, RowBackground::selection},
                 {false, true, RowBackground::hover},
                 {false, false, RowBackground::none}};
    for (const auto& c : cases) {
        FileRow::Inputs inputs = note();
        inputs.isSelected = c.selected;
        inputs.hovering = c.hovering;
        EXPECT_EQ(FileRow::background(inputs), c.background);
    }
    // The background is inset by 4 pixels on both sides, covering columns 4 to 275, but spans the
    // full row height.
    EXPECT_EQ(layoutOf(note()).background, QRect(4, 40, width - 8, layoutOf(note()).row.height()));
}

TEST(FileRow, NothingLeavesTheRowInVeryDeepTreesOrNarrowLists)
{
    // Depth 20 already asks for an indent of 330, well past the widest list here, and depth 3000
    // for 48010. The unbroken preview of 3000 letters adds text with no space to wrap at.
    for (int depth : {20, 3000}) {
        for (int narrow : {0, 25, 90}) {
            FileRow::Inputs inputs = image(depth);
            inputs.hovering = inputs.canInsert = inputs.canPreview = true;
            inputs.preview = QString(3000, u'p');
            const QRect rect(0, 0, narrow, FileRow::height(inputs, narrow));
            const FileRow::Layout layout = FileRow::layout(rect, inputs);
            for (const QRect& part : {layout.glyph, layout.name, layout.preview, layout.previewButton,
                                      layout.insertButton, layout.textColumn}) {
                // isEmpty() is also true for a negative width, so the containment check alone
                // would let an inverted rectangle pass.
                EXPECT_GE(part.width(), 0);
                EXPECT_TRUE(part.isEmpty() || rect.contains(part)) << depth << " " << narrow;
            }
        }
    }
}

} // namespace
