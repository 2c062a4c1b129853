/*
 * Checks how list items are laid out: the styling of leading spaces and markers, and the paragraph
 * indents that line up wrapped text behind the marker. One parameterised test works out the
 * expected indents from the nesting level and the measured marker width; the others cover
 * continuation lines, the measuring itself and extreme nesting.
 */
#include "StylerFixture.h"

#include "MirelNotes/Renderer/ListItemStyler.h"

namespace {

struct ListCase {
    const char16_t* text;
    qsizetype itemStart; // the item's first character
    qsizetype markerAt;  // the marker's first character
    // Two leading spaces make a level, with or without a parent item above.
    int level;
    bool ordered;
    bool task;
};

class ListItemStylerTest : public StylerFixture, public testing::WithParamInterface<ListCase> {};

TEST_P(ListItemStylerTest, MarkerAndIndents)
{
    const ListCase& c = GetParam();
    const QString text = QString::fromUtf16(c.text);
    // The caret stands before the text's last character, which is why each case ends in a separate
    // one-letter paragraph away from the item.
    const StyleStore& store = render(text, text.size() - 1);
    const RenderPalette colors = palette();
    for (qsizetype i = c.itemStart; i < c.markerAt; ++i)
        EXPECT_TRUE(isHidden(i)) << text.toStdString() << " leading space " << i;
    // Takes in the space after the marker: in "10. Ten" the space is at 3, so the end is 4.
    const qsizetype markerEnd = text.indexOf(u' ', c.markerAt) + 1;
    double markerWidth = 0;
    if (c.ordered) {
        for (qsizetype i = c.markerAt; i < markerEnd; ++i)
            EXPECT_TRUE(hasColor(i, colors.cBullet()) && *font(i) == colors.baseFont()) << text.toStdString() << i;
        EXPECT_EQ(store.value<bool>(c.markerAt, AttributeKey::listBullet), nullptr);
        markerWidth = ListItemStyler::measureIndent(text.mid(c.markerAt, markerEnd - c.markerAt), colors.baseFont());
    } else {
        for (qsizetype i = c.markerAt; i < markerEnd; ++i)
            EXPECT_TRUE(isClear(i) && *font(i) == colors.checkboxFont()) << text.toStdString() << i;
        ASSERT_NE(store.value<bool>(c.markerAt, AttributeKey::listBullet), nullptr) << text.toStdString();
        EXPECT_EQ(store.value<bool>(c.markerAt + 1, AttributeKey::listBullet), nullptr);
        // The three bullet characters are all measured as a hyphen, so their items indent alike.
        markerWidth = ListItemStyler::measureIndent(QStringLiteral("- "), colors.checkboxFont());
    }
    // The empty box is measured for a ticked one as well, so ticking does not shift the text.
    if (c.task)
        markerWidth += ListItemStyler::measureIndent(QStringLiteral("[ ] "), colors.checkboxFont());
    ParagraphStyle expected;
    expected.lineHeightMultiple = 1.35;
    expected.firstLineHeadIndent = 20.0 * c.level;
    // An item at level 2 starts at 40 px and its wrapped lines at 40 px plus the marker width.
    expected.headIndent = 20.0 * c.level + markerWidth;
    EXPECT_EQ(paragraph(c.itemStart), expected) << text.toStdString();
    EXPECT_GT(markerWidth, 0);
}

INSTANTIATE_TEST_SUITE_P(Markers, ListItemStylerTest, testing::Values(
    ListCase{u"- Item\n\nx", 0, 0, 0, false, false},
    ListCase{u"* Item\n\nx", 0, 0, 0, false, false},
    ListCase{u"+ Item\n\nx", 0, 0, 0, false, false},
    ListCase{u"    * Deep\n\nx", 0, 4, 2, false, false},
    ListCase{u"10. Ten\n\nx", 0, 0, 0, true, false},
    ListCase{u"1) One\n\nx", 0, 0, 0, true, false},
    ListCase{u"- [ ] Task\n\nx", 0, 0, 0, false, true},
    ListCase{u"- [x] Done\n\nx", 0, 0, 0, false, true},
    // Nesting: each level 20 px further.
    ListCase{u"- a\n  - b\n\nx", 4, 6, 1, false, false},
    ListCase{u"- a\n  - b\n    1. c\n\nx", 10, 14, 2, true, false},
    ListCase{u"  3. x\n\ny", 0, 2, 1, true, false}));

TEST_F(StylerFixture, WrappedLinesOfAnItemShareItsStyle)
{
    const QString text = QStringLiteral("- first line\n  goes on\n\nx");
    render(text, text.size() - 1);
    // The first line with its break is 13 characters long, so 13 is the start of the second line.
    EXPECT_EQ(paragraph(13), paragraph(0));
    EXPECT_GT(paragraph(13).headIndent, 0);
}

TEST_F(StylerFixture, MeasureIndentRoundsUpToWholePixels)
{
    const FontSpec base = palette().baseFont();
    const double width = ListItemStyler::measureIndent(QStringLiteral("- "), base);
    EXPECT_EQ(width, std::ceil(width));
    EXPECT_GT(ListItemStyler::measureIndent(QStringLiteral("10. "), base), width);
    EXPECT_EQ(ListItemStyler::measureIndent(QString(), base), 0);
    EXPECT_EQ(ListItemStyler::measureIndent(QStringLiteral("- "), base), width); // remembered, same answer
}

TEST_F(StylerFixture, DeepListNestingStaysInsideTheText)
{
    QString text;
    for (int level = 0; level < 400; ++level)
        text += QString(2 * level, u' ') + QStringLiteral("- item\n");
    // 20000 spaces make level 10000, so the expected indent is 200000 px: the level is not capped
    // here, even far past the deepest item before it.
    text += QString(20000, u' ') + QStringLiteral("- far");
    const StyleStore& store = render(text, 0);
    EXPECT_EQ(store.length(), text.size());
    EXPECT_DOUBLE_EQ(paragraph(text.size() - 1).firstLineHeadIndent, 20.0 * 10000);
}

} // namespace
