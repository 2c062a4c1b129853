// Whitespace marks on a real editor.
#include "DrawingTestFixture.h"

#include "MirelNotes/Editor/WhitespacePainter.h"

namespace {

TEST(WhitespaceMarks, OnlySpacesAndTabsAreMarked)
{
    EXPECT_EQ(WhitespacePainter::markFor(u' '), QStringLiteral("\u00B7"));
    EXPECT_EQ(WhitespacePainter::markFor(u'\t'), QStringLiteral("\u2192"));
    // U+00A0, U+2003 and U+3000 all count as white space for QChar::isSpace, so a mark rule built
    // on that test would fail here.
    for (const QChar other : {QChar(0x00A0), QChar(u'a'), QChar(u'\n'), QChar(0x2003), QChar(0x3000)})
        EXPECT_TRUE(WhitespacePainter::markFor(other).isEmpty()) << int(other.unicode());
}

class WhitespacePainterTest : public DrawingFixture {};

TEST_F(WhitespacePainterTest, MarksAreCentredOnTheirCharactersInTheModesFont)
{
    // Both flags go on before the first paint because the test paints twice, first in edit mode
    // and then in raw mode.
    prefs->setShowWhitespaceInEdit(true);
    prefs->setShowWhitespaceInRaw(true);
    const QString text = QStringLiteral("a b\tc\u00A0d");
    EditorTextView& view = makeView(text);
    std::vector<const DrawItem*> marks = paint(view).of(DrawPass::whitespace);
    ASSERT_EQ(marks.size(), 2u) << "the no-break space gets none";
    const QRectF line = firstLineOfBlock(view, 0);
    const qsizetype positions[] = {1, 3};
    const QString expected[] = {QStringLiteral("\u00B7"), QStringLiteral("\u2192")};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(marks[i]->text, expected[i]);
        // Halfway between a character's left edge and the next one's, so the arrow is checked
        // against the tab's whole stretched width.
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
    prefs->setShowWhitespaceInEdit(true);
    QString text;
    for (int i = 0; i < 500; ++i)
        text += QStringLiteral("word word\n");
    // Each line holds one space, so the number of marks tells how many lines were marked; marking
    // the whole note would give 500.
    EditorTextView& view = makeView(text, editing(), QSize(400, 300));
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() / 2);
    const std::vector<const DrawItem*> marks = paint(view).of(DrawPass::whitespace);
    EXPECT_GE(marks.size(), 5u);
    EXPECT_LE(marks.size(), 30u);
    prefs->setShowWhitespaceInEdit(false);
    prefs->setShowWhitespaceInReadOnly(true);
    EXPECT_TRUE(paint(view).of(DrawPass::whitespace).empty()) << "the read-only flag is not edit mode's";
}

} // namespace
