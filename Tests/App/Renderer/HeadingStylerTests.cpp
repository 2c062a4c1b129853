#include "StylerFixture.h"

#include "MirelNotes/Renderer/HeadingStyler.h"

namespace {

enum class Look { hidden, dimmedMarker, title };

struct Expect {
    qsizetype at;
    Look look;
};

struct HeadingCase {
    const char16_t* text;
    qsizetype caret;
    int level;
    qsizetype titleAt; // a character of the title
    std::vector<Expect> expects;
};

class HeadingStylerTest : public StylerFixture, public testing::WithParamInterface<HeadingCase> {};

TEST_P(HeadingStylerTest, TitleInTheLevelsFontAndMarkerByTheCaret)
{
    const HeadingCase& c = GetParam();
    const QString text = QString::fromUtf16(c.text);
    render(text, c.caret);
    const RenderPalette colors = palette();
    const FontSpec heading = colors.headingFont(c.level, 1.0);
    EXPECT_EQ(*font(c.titleAt), heading) << text.toStdString();
    EXPECT_TRUE(hasColor(c.titleAt, colors.cHead())) << text.toStdString();
    for (const Expect& e : c.expects) {
        const bool ok = e.look == Look::hidden ? isHidden(e.at)
            : e.look == Look::dimmedMarker    ? isDimmedInBodyFont(e.at)
                                               : hasColor(e.at, colors.cHead()) && *font(e.at) == heading;
        EXPECT_TRUE(ok) << text.toStdString() << " caret " << c.caret << " at " << e.at << " look " << int(e.look);
    }
    if (text.startsWith(u'>'))
        return; // a quoted line is laid out by the quote's style at its first character
    const ParagraphStyle style = paragraph(c.titleAt);
    EXPECT_DOUBLE_EQ(style.paragraphSpacingBefore, c.level == 1 ? 18 : 10);
    EXPECT_DOUBLE_EQ(style.paragraphSpacing, 2);
    EXPECT_DOUBLE_EQ(style.lineHeightMultiple, 1.1);
}

using L = Look;

INSTANTIATE_TEST_SUITE_P(Levels, HeadingStylerTest, testing::Values(
    HeadingCase{u"# Title\n\nx", 9, 1, 2, {{0, L::hidden}, {1, L::hidden}, {2, L::title}, {6, L::title}}},
    HeadingCase{u"## Title\n\nx", 10, 2, 3, {{0, L::hidden}, {2, L::hidden}, {3, L::title}}},
    HeadingCase{u"### T\n\nx", 7, 3, 4, {{3, L::hidden}}},
    HeadingCase{u"#### T\n\nx", 8, 4, 5, {{4, L::hidden}}},
    HeadingCase{u"##### T\n\nx", 9, 5, 6, {{5, L::hidden}}},
    HeadingCase{u"###### T\n\nx", 10, 6, 7, {{6, L::hidden}}}));

INSTANTIATE_TEST_SUITE_P(Caret, HeadingStylerTest, testing::Values(
    // On the line the marker shows in the body font, dimmed; on its break too.
    HeadingCase{u"# Title\n\nx", 3, 1, 2, {{0, L::dimmedMarker}, {1, L::dimmedMarker}, {2, L::title}}},
    HeadingCase{u"# Title\n\nx", 7, 1, 2, {{0, L::dimmedMarker}}},
    HeadingCase{u"# Title\n\nx", 8, 1, 2, {{0, L::hidden}}}));

INSTANTIATE_TEST_SUITE_P(Forms, HeadingStylerTest, testing::Values(
    // Indented: the spaces, the hashes and one space are the marker; the title stays whole.
    HeadingCase{u"   ## Sub\n\nx", 11, 2, 6, {{0, L::hidden}, {2, L::hidden}, {5, L::hidden}, {6, L::title}}},
    HeadingCase{u"  # T\n\nx", 1, 1, 4, {{0, L::dimmedMarker}, {3, L::dimmedMarker}, {4, L::title}}},
    // Underlined: every character of the title shows; the underline is the marker.
    HeadingCase{u"Title\n===\n\nx", 11, 1, 0, {{0, L::title}, {4, L::title}, {6, L::hidden}, {8, L::hidden}}},
    HeadingCase{u"Title\n===\n\nx", 2, 1, 0, {{0, L::title}, {6, L::dimmedMarker}, {8, L::dimmedMarker}}},
    HeadingCase{u"Sub\n---\n\nx", 9, 2, 0, {{0, L::title}, {2, L::title}, {4, L::hidden}}},
    HeadingCase{u"Underlined\n=", 0, 1, 0, {{0, L::title}, {11, L::dimmedMarker}}},
    // Closing hashes are the title's.
    HeadingCase{u"# T #\n\nx", 7, 1, 2, {{0, L::hidden}, {4, L::title}}},
    // Inside a quote: the heading over the body after the quote marker.
    HeadingCase{u"> # Quoted\n\nx", 12, 1, 4, {{0, L::hidden}, {2, L::hidden}, {3, L::hidden}, {4, L::title}}},
    HeadingCase{u"# **Bold** title\n\nx", 18, 1, 12, {{2, L::hidden}, {11, L::title}}}));

TEST(HeadingMarker, CoversExactlyTheMarkup)
{
    const auto marker = [](const char16_t* text, TextRange heading) {
        return HeadingStyler::headingMarker(heading, QString::fromUtf16(text));
    };
    EXPECT_EQ(marker(u"# T", {0, 3}), (TextRange{0, 2}));
    EXPECT_EQ(marker(u"###", {0, 3}), (TextRange{0, 3}));
    EXPECT_EQ(marker(u"   ###### T", {0, 11}), (TextRange{0, 10}));
    EXPECT_EQ(marker(u"T\n==\n", {0, 5}), (TextRange{2, 5}));
    EXPECT_EQ(marker(u"T\n--", {0, 4}), (TextRange{2, 4}));
    EXPECT_EQ(marker(u"x\n# T\nnext", {2, 5}), (TextRange{2, 4})); // the line feed after the span is not its
}

TEST_F(StylerFixture, HeadingScaleAndBoldChildrenApply)
{
    const QString text = QStringLiteral("# A **b**\n\nx");
    target = std::make_unique<TestRenderTarget>();
    target->textValue = text;
    target->caretValue = text.size() - 1;
    target->isProvider = true;
    target->headingScale = 2.0;
    renderer = std::make_unique<WYSIWYGRenderer>(*prefs);
    renderer->render(*target);
    EXPECT_EQ(*font(2), palette().headingFont(1, 2.0));
    EXPECT_TRUE(isHidden(4));
    EXPECT_TRUE(font(6)->isBold());
}

} // namespace
