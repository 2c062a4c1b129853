/*
 * Covers both directions of an image embed's width. The parameterised rows read a name and a start
 * width out of embed text, falling back to the drawn width when no usable number is given. The
 * ResizedEmbedTest cases write a new width back, first as bare embed text and then as an edit step
 * on a surrounding note, which is withheld when it would change nothing or its range or width is
 * unusable.
 */
#include "EditingTestRows.h"

#include "MirelNotesCore/Editing/WikiImageEmbed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct EmbedRow {
    const char16_t* embed;
    const char16_t* name;
    // The width expected back. The piece after the bar is split at "x" and the first non-empty
    // part counts: "250x100" gives 250, "x300" gives 300, and a lone "x" leaves nothing, so 120
    // comes back.
    double width; // the drawn width is 120
};

class ParseWikiImageSpanTest : public testing::TestWithParam<EmbedRow> {};

TEST_P(ParseWikiImageSpanTest, ReadsTheNameAndTheStartWidth)
{
    const EmbedRow& row = GetParam();
    const WikiImageSpan span = parseWikiImageSpan(QString::fromUtf16(row.embed), 120);
    EXPECT_EQ(span.name, QString::fromUtf16(row.name));
    // An exact comparison works here because 250.5 and the whole numbers have exact double values.
    // A NaN that slipped through would fail, since it equals nothing.
    EXPECT_EQ(span.width, row.width);
}

INSTANTIATE_TEST_SUITE_P(Embeds, ParseWikiImageSpanTest, testing::Values(
    EmbedRow{u"![[cat.png]]", u"cat.png", 120},
    EmbedRow{u"![[cat.png|250]]", u"cat.png", 250},
    EmbedRow{u"![[cat.png|250x100]]", u"cat.png", 250},          // a height part is ignored
    EmbedRow{u"![[cat.png|x300]]", u"cat.png", 300},             // empty pieces are dropped
    EmbedRow{u"![[cat.png|250.5]]", u"cat.png", 250.5},
    EmbedRow{u"![[cat.png|wide]]", u"cat.png", 120},
    EmbedRow{u"![[cat.png| 250]]", u"cat.png", 120},             // white space before the number
    EmbedRow{u"![[cat.png|250 ]]", u"cat.png", 120},
    EmbedRow{u"![[cat.png|\t250]]", u"cat.png", 120},
    EmbedRow{u"![[cat.png|inf]]", u"cat.png", 120},              // never a width that cannot be written
    EmbedRow{u"![[cat.png|nan]]", u"cat.png", 120},
    EmbedRow{u"![[cat.png|-inf]]", u"cat.png", 120},
    EmbedRow{u"![[cat.png|1e400]]", u"cat.png", 120},
    EmbedRow{u"![[cat.png|-50]]", u"cat.png", -50},
    EmbedRow{u"![[cat.png|x]]", u"cat.png", 120},
    EmbedRow{u"![[cat.png|]]", u"cat.png", 120},
    EmbedRow{u"![[ my cat.png \t|250]]", u"my cat.png", 250},
    EmbedRow{u"![[a||250]]", u"a", 120},                         // the width piece is "|250"
    EmbedRow{u"![[|400]]", u"400", 120},                         // an empty name piece is dropped
    EmbedRow{u"cat.png|300", u"cat.png", 300},
    EmbedRow{u"![[]]", u"", 120},                                // empty once the brackets are gone
    EmbedRow{u"![[", u"", 120},
    EmbedRow{u"", u"", 120}));

TEST(ResizedEmbedTest, WritesTheWholeWidthAndDropsTheHeight)
{
    EXPECT_EQ(resizedEmbedText(QStringLiteral("cat.png"), 416), QStringLiteral("![[cat.png|416]]"));
    // Fractions are cut off, not rounded: 416.9 becomes 416. The result is then held between 1 and
    // 100000, as the next two lines show.
    EXPECT_EQ(resizedEmbedText(QStringLiteral("cat.png"), 416.9), QStringLiteral("![[cat.png|416]]"));
    EXPECT_EQ(resizedEmbedText(QStringLiteral("cat.png"), 1e12), QStringLiteral("![[cat.png|100000]]"));
    EXPECT_EQ(resizedEmbedText(QStringLiteral("cat.png"), 0.2), QStringLiteral("![[cat.png|1]]"));
    // Infinity is refused, not clamped to 100000 like the large finite width above.
    EXPECT_EQ(resizedEmbedText(QStringLiteral("cat.png"), std::numeric_limits<double>::infinity()), std::nullopt);
    EXPECT_EQ(resizedEmbedText(QStringLiteral("cat.png"), std::nan("")), std::nullopt);
}

TEST(ResizedEmbedTest, ReplacesTheEmbedOnlyWhenItChanges)
{
    const QString text = QStringLiteral("see ![[cat.png|300x200]] here");
    // 4 and 20 are the start and the length of the embed, so it ends at 24, just before " here".
    const auto step = resizeEmbedStep(text, 4, 20, QStringLiteral("cat.png"), 320);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->applied(text), QStringLiteral("see ![[cat.png|320]] here"));
    EXPECT_FALSE(step->selection.isValid()); // the selection is left alone
    EXPECT_EQ(step->selectionRule, SelectionRule::whenApplied);

    const QString same = QStringLiteral("see ![[cat.png|320]] here");
    // 320.7 is written as 320, which gives the same 16 characters already in the note, so there is
    // no step.
    EXPECT_EQ(resizeEmbedStep(same, 4, 16, QStringLiteral("cat.png"), 320.7), std::nullopt);
    EXPECT_EQ(resizeEmbedStep(text, 4, 200, QStringLiteral("cat.png"), 320), std::nullopt); // the text changed since
    EXPECT_EQ(resizeEmbedStep(text, -1, 5, QStringLiteral("cat.png"), 320), std::nullopt);
    EXPECT_EQ(resizeEmbedStep(text, 4, 20, QStringLiteral("cat.png"), std::nan("")), std::nullopt);
}

} // namespace
