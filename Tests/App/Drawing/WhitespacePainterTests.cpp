// Whitespace marks on a real editor.
#include "../Editor/DrawingTestFixture.h"
#include "../Editor/PictureFolder.h"

#include "MirelNotes/Editor/Images/EditorImagePass.h"
#include "MirelNotes/Drawing/WhitespacePainter.h"
#include "MirelNotes/Renderer/RenderPalette.h"
#include "MirelNotesCore/Rendering/TableInfo.h"

#include <algorithm>

namespace {

// Checks which characters and attribute sets earn a whitespace mark, then what a real editor view
// paints for them. The first two tests call WhitespacePainter's static functions directly. The
// fixture tests build a view with makeView, paint it and keep the draw items of
// DrawPass::whitespace, comparing their rectangles with the layout's own character and block
// geometry. The whitespace flags reach the view through its options, and a change of caret or raw
// mode is followed by fullRender before the next paint, so each list of marks describes the state
// just set.
TEST(WhitespaceMarks, OnlySpacesAndTabsAreMarked)
{
    EXPECT_EQ(WhitespacePainter::markFor(u' '), QStringLiteral("\u00B7"));
    EXPECT_EQ(WhitespacePainter::markFor(u'\t'), QStringLiteral("\u2192"));
    // The other wide blanks (no-break, em and ideographic space) count as unmarked as much as a
    // letter or a newline does. The message prints the code as a number, since most of these
    // characters would be invisible in it.
    for (const QChar other : {QChar(0x00A0), QChar(u'a'), QChar(u'\n'), QChar(0x2003), QChar(0x3000)})
        EXPECT_TRUE(WhitespacePainter::markFor(other).isEmpty()) << int(other.unicode());
}

// Feeds showsAsText one attribute set at a time, so a wrong answer points to a single attribute.
TEST(WhitespaceMarks, OnlyCharactersShownAsTextAreMarked)
{
    const FontSpec body{QStringLiteral("DejaVu Sans"), 15};
    struct Row {
        const char* what;
        TextAttributes attributes;
        bool shown;
    };
    // The table entry is a null pointer and the checkbox value is 0, yet both rows expect false:
    // the presence of such an attribute decides, not its value. Among colours only the clear one
    // hides text; an alpha of 0.05 still counts as shown.
    const Row rows[] = {
        {"no attributes", TextAttributes(), true},
        {"a font and a colour", TextAttributes().set(AttributeKey::font, body).set(AttributeKey::foreground,
                                                                                   PaletteColor{0, 0, 0, 1}),
         true},
        {"a faint colour", TextAttributes().set(AttributeKey::foreground, PaletteColor{0, 0, 0, 0.05}), true},
        {"a link", TextAttributes().set(AttributeKey::link, QUrl(QStringLiteral("https://example.org"))), true},
        {"a hidden marker", TextAttributes().set(AttributeKey::font, RenderPalette::microFont()), false},
        {"a clear colour", TextAttributes().set(AttributeKey::foreground, RenderPalette::clearColor()), false},
        {"a grid table", TextAttributes().set(AttributeKey::tableRendered, std::shared_ptr<const TableInfo>()), false},
        {"an image", TextAttributes().set(AttributeKey::wikiImage, QUrl::fromLocalFile(QStringLiteral("/a.png"))),
         false},
        {"an emoji", TextAttributes().set(AttributeKey::emoji, QStringLiteral("\U0001F389")), false},
        {"a rule", TextAttributes().set(AttributeKey::horizontalRule, true), false},
        {"a checkbox", TextAttributes().set(AttributeKey::checkbox, 0), false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(WhitespacePainter::showsAsText(row.attributes), row.shown) << row.what;
}

class WhitespacePainterTest : public DrawingFixture {
protected:
    // The result is in document coordinates, which do not move with the scroll bar; subtract the
    // scroll value before using it on a grabbed pixmap.
    static double blockTop(const EditorTextView& view, qsizetype position)
    {
        return view.document()->documentLayout()->blockBoundingRect(view.document()->findBlock(int(position))).top();
    }

    // The view's whitespace flags for edit and read-only mode; the host hands
    // them down, the settings alone change nothing.
    static EditorOptions marking(EditorOptions options = editing(), bool edit = true, bool readOnly = false)
    {
        options.showWhitespaceInEdit = edit;
        options.showWhitespaceInReadOnly = readOnly;
        return options;
    }

    // Starts from the view's present options, so only the two whitespace flags change and a test
    // can switch marks midway without rebuilding the view.
    static void setMarks(EditorTextView& view, bool edit, bool readOnly = false)
    {
        view.setOptions(marking(view.options(), edit, readOnly));
    }

    // A mark belongs to the area that holds its centre, so one that overlaps a border is not
    // counted just for touching it. The area has to be in document coordinates, like the marks.
    static long countWithin(const std::vector<const DrawItem*>& marks, const QRectF& area)
    {
        return std::count_if(marks.begin(), marks.end(),
                             [&](const DrawItem* mark) { return area.contains(mark->rect.center()); });
    }
};

TEST_F(WhitespacePainterTest, MarksAreCentredOnTheirCharactersInTheModesFont)
{
    EditorOptions options = marking();
    // Raw mode has a flag of its own, set here because the same view is switched to raw further
    // down.
    options.showWhitespaceInRaw = true;
    const QString text = QStringLiteral("a b\tc\u00A0d");
    EditorTextView& view = makeView(text, options);
    std::vector<const DrawItem*> marks = paint(view).of(DrawPass::whitespace);
    ASSERT_EQ(marks.size(), 2u) << "the no-break space gets none";
    const QRectF line = firstLineOfBlock(view, 0);
    // In the text, 'a' is 0, the space 1, 'b' 2 and the tab 3; the no-break space at 5 must not
    // appear.
    const qsizetype positions[] = {1, 3};
    const QString expected[] = {QStringLiteral("\u00B7"), QStringLiteral("\u2192")};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(marks[i]->text, expected[i]);
        // The middle between this character's left edge and the next one's, so the arrow is
        // expected halfway along the tab's whole width, however wide the tab stop makes it.
        const double centre = (xOf(view, positions[i]) + xOf(view, positions[i] + 1)) / 2;
        EXPECT_NEAR(marks[i]->rect.center().x(), centre, 0.01) << i;
        EXPECT_NEAR(marks[i]->rect.center().y(), line.center().y(), 0.01) << i;
        EXPECT_EQ(marks[i]->font.family(), QStringLiteral("DejaVu Sans"));
    }
    view.renderer().setRawMode(true);
    view.fullRender();
    marks = paint(view).of(DrawPass::whitespace);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0]->font.family(), QStringLiteral("DejaVu Sans Mono")) << "raw mode marks in the code font";
}

TEST_F(WhitespacePainterTest, OnlyVisibleLinesAreMarkedAndTheFlagIsPerMode)
{
    QString text;
    for (int i = 0; i < 500; ++i)
        text += QStringLiteral("word word\n");
    EditorTextView& view = makeView(text, marking(), QSize(400, 300));
    // Scrolling to the middle leaves text both above and below the view, so marks from either side
    // would push the count up.
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() / 2);
    const std::vector<const DrawItem*> marks = paint(view).of(DrawPass::whitespace);
    EXPECT_GE(marks.size(), 5u);
    // Each line has one space, so the count follows the number of lines on screen; marking the
    // whole note would give 500.
    EXPECT_LE(marks.size(), 30u);
    setMarks(view, false, true);
    EXPECT_TRUE(paint(view).of(DrawPass::whitespace).empty()) << "the read-only flag is not edit mode's";
}

// The drawn grid of a table keeps the source under it from showing, and so
// do hidden markers: none of their spaces gets a mark. Once the caret brings
// the table's source back, its spaces are marked like any other.
TEST_F(WhitespacePainterTest, NoMarksOverAGridTableOrHiddenMarkers)
{
    EditorTextView& view = makeView(fixtureNote(), marking(), tall);
    // The caret goes to the end, outside the table and the title, so that both show in their
    // rendered form.
    view.setSelection(TextSelection::caret(view.text().size()));
    view.fullRender();
    const qsizetype tableStart = at(view, QStringLiteral("| Name"));
    // The last row is 14 characters and its newline makes 15, so this is the start of the block
    // after the table.
    const qsizetype afterTable = at(view, QStringLiteral("| four | | 4 |\n")) + 15;
    ASSERT_TRUE(view.styles().attribute(tableStart, AttributeKey::tableRendered)) << "the table shows as a grid";
    const QRectF grid(0, blockTop(view, tableStart), view.viewport()->width(),
                      blockTop(view, afterTable) - blockTop(view, tableStart));
    QPixmap marked;
    const std::vector<const DrawItem*> marks = paint(view, &marked).of(DrawPass::whitespace);
    EXPECT_EQ(countWithin(marks, grid), 0) << "no mark over the grid";
    EXPECT_EQ(countWithin(marks, firstLineOfBlock(view, 0)), 1)
        << "the hidden space after \"#\" gets none, the title's own space one";
    EXPECT_GE(countWithin(marks, firstLineOfBlock(view, at(view, QStringLiteral("\tTabbed")))), 5)
        << "visible text keeps its marks";

    setMarks(view, false);
    QPixmap unmarked;
    paint(view, &unmarked);
    // The pixmap covers only the viewport: with a scroll value of 50, a grid top at 300 is found
    // in pixel row 250.
    const QRect gridPixels = grid.toAlignedRect().translated(0, -view.verticalScrollBar()->value());
    EXPECT_EQ(marked.copy(gridPixels).toImage(), unmarked.copy(gridPixels).toImage())
        << "the marks leave the grid's pixels as they are";
    save(marked, QStringLiteral("WhitespaceMarksBesideAGridTable"));

    setMarks(view, true);
    // Two characters past the row's opening bar, which puts the caret inside the table and brings
    // its source back.
    view.setSelection(TextSelection::caret(at(view, QStringLiteral("| one")) + 2));
    view.fullRender();
    ASSERT_FALSE(view.styles().attribute(tableStart, AttributeKey::tableRendered)) << "the source shows";
    // Measured again after the render, because the rows need not be as high as source as they were
    // in the grid.
    const QRectF source(0, blockTop(view, tableStart), view.viewport()->width(),
                        blockTop(view, afterTable) - blockTop(view, tableStart));
    EXPECT_GE(countWithin(paint(view).of(DrawPass::whitespace), source), 20) << "the source's spaces are marked";
}

// A picture stands where its link's text was: the spaces of the link get
// no marks, the text above it keeps them. (A Markdown image keeps its line's
// height, so it is the last line here, with nothing below for it to cover.)
TEST_F(WhitespacePainterTest, NoMarksUnderAPicture)
{
    const PictureFolder folder({240, 80}, QColor(40, 160, 90));
    EditorTextView& view =
        makeView(QStringLiteral("See it here\n\nThe picture below\n![a wide green picture](pic.png)"), marking());
    // The caret stays in the first line, away from the link, whose source should not be showing.
    view.setSelection(TextSelection::caret(0));
    folder.attach(view);
    QPixmap picture;
    const std::vector<const DrawItem*> marks = paint(view, &picture).of(DrawPass::whitespace);
    save(picture, QStringLiteral("WhitespaceMarksBesideAPicture"));
    // Without a drawn picture, the count of zero below would say nothing about marks under one.
    ASSERT_EQ(view.imagePass().imageRects().size(), 1u) << "the picture is drawn";
    const qsizetype link = at(view, QStringLiteral("!["));
    // The link's text, "a wide green picture", has three spaces that would be marked if it showed.
    EXPECT_EQ(countWithin(marks, firstLineOfBlock(view, link)), 0);
    EXPECT_EQ(countWithin(marks, firstLineOfBlock(view, 0)), 2);
    EXPECT_EQ(countWithin(marks, firstLineOfBlock(view, at(view, QStringLiteral("The picture")))), 2);
}

} // namespace
