/*
 * Checks how the target of an image embed, such as "photo.png|400x300", is split into a name and
 * an optional width. A table of rows feeds one parameterised test that compares both results, and
 * two plain tests cover extreme input and the trimming helper by itself.
 */
#include "MirelNotesCore/Rendering/ImageEmbedTarget.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// An unset width stands for every unusable one: missing, not a number, not finite, or not above
// zero.
struct EmbedRow {
    const char16_t* target;
    const char16_t* name;
    std::optional<double> width;
};

class ImageEmbedTargetTest : public testing::TestWithParam<EmbedRow> {};

TEST_P(ImageEmbedTargetTest, NameAndWidth)
{
    const EmbedRow& row = GetParam();
    const ImageEmbedTarget parsed = ImageEmbedTarget::parse(QString::fromUtf16(row.target));
    EXPECT_EQ(parsed.name, QString::fromUtf16(row.name));
    // Exact comparison, with no tolerance; an unset width equals only another unset one.
    EXPECT_EQ(parsed.width, row.width);
}

// The width part is cut at "x" and its first non-empty segment must be a number as a whole:
// "xx250.5xx" gives 250.5, while "40px" leaves "40p" and gives none.
INSTANTIATE_TEST_SUITE_P(Targets, ImageEmbedTargetTest, testing::Values(
    EmbedRow{u"photo.png", u"photo.png", std::nullopt},
    EmbedRow{u"photo.png|400", u"photo.png", 400},
    EmbedRow{u"photo.png|400x300", u"photo.png", 400},
    EmbedRow{u"photo.png|x300", u"photo.png", 300},          // the first non-empty segment
    EmbedRow{u"photo.png|xx250.5xx", u"photo.png", 250.5},
    EmbedRow{u" \tphoto.png\t |\t 400 ", u"photo.png", 400}, // spaces and tabs trimmed
    EmbedRow{u"\u3000photo.png\u00a0|\u2003400", u"photo.png", 400}, // Unicode space separators
    EmbedRow{u"photo.png\n|400", u"photo.png\n", 400},       // line breaks are not trimmed
    EmbedRow{u"photo.png|", u"photo.png", std::nullopt},     // a trailing "|" gives no width part
    EmbedRow{u"photo.png||400", u"photo.png", std::nullopt}, // the width part is "|400"
    EmbedRow{u"|400", u"400", std::nullopt},                 // empty parts are dropped
    EmbedRow{u"||a|5", u"a", 5},
    EmbedRow{u"", u"", std::nullopt},
    EmbedRow{u"|", u"", std::nullopt},
    EmbedRow{u"|||", u"", std::nullopt},
    EmbedRow{u"a|x", u"a", std::nullopt},
    EmbedRow{u"a|xxx", u"a", std::nullopt},
    EmbedRow{u"a|   ", u"a", std::nullopt},
    EmbedRow{u"a|wide", u"a", std::nullopt},
    EmbedRow{u"a|40px", u"a", std::nullopt},
    EmbedRow{u"a|4 0", u"a", std::nullopt},
    EmbedRow{u"a|inf", u"a", std::nullopt},
    EmbedRow{u"a|infinity", u"a", std::nullopt},
    EmbedRow{u"a|nan", u"a", std::nullopt},
    EmbedRow{u"a|NaN", u"a", std::nullopt},
    EmbedRow{u"a|1e400", u"a", std::nullopt},                // overflows to infinity
    EmbedRow{u"a|1e300", u"a", 1e300},                       // huge but finite
    EmbedRow{u"a|0", u"a", std::nullopt},                    // nothing to draw
    EmbedRow{u"a|-20", u"a", std::nullopt},
    EmbedRow{u"a|+20", u"a", 20},
    EmbedRow{u"a|.5", u"a", 0.5},
    EmbedRow{u"a|5.", u"a", 5},
    EmbedRow{u"a|2e2", u"a", 200},
    EmbedRow{u"a|2e", u"a", std::nullopt},
    EmbedRow{u"a|.", u"a", std::nullopt},
    EmbedRow{u"a|0x10", u"a", std::nullopt},                 // cut at "x": "0" is no width
    EmbedRow{u"a|\U0001F600", u"a", std::nullopt},
    EmbedRow{u"\U0001F600 pic.png|12", u"\U0001F600 pic.png", 12}));

TEST(ImageEmbedTarget, HugeAndHostileTargetsDoNotFail)
{
    // As a whole number these digits far exceed the largest double, about 1.8e308, so there is no
    // width; after "0." they round to exactly 1.
    const QString digits(100000, u'9');
    EXPECT_EQ(ImageEmbedTarget::parse(QStringLiteral("a|") + digits).width, std::nullopt);
    EXPECT_EQ(ImageEmbedTarget::parse(QStringLiteral("a|0.") + digits).width, 1.0);
    EXPECT_EQ(ImageEmbedTarget::parse(QString(50000, u'|')).name, QString());
    // An "x" cuts only the width part, so a name made of them stays whole.
    EXPECT_EQ(ImageEmbedTarget::parse(QString(50000, u'x')).name, QString(50000, u'x'));
    // Half a surrogate pair must pass through unchanged. The array has no terminator, so the view
    // is given its length.
    const QChar lone[] = {QChar(0xD800), u'|', u'7'};
    const ImageEmbedTarget unpaired = ImageEmbedTarget::parse(QStringView(lone, 3));
    EXPECT_EQ(unpaired.name, QString(QChar(0xD800)));
    EXPECT_EQ(unpaired.width, 7);
}

// Space separators such as U+2009 go from both ends, while line breaks stay, as do spaces between
// words.
TEST(ImageEmbedTarget, TrimmingKeepsLineBreaksAndInnerSpaces)
{
    EXPECT_EQ(trimmedSpacesAndTabs(u" \t a b \u2009"), u"a b");
    EXPECT_EQ(trimmedSpacesAndTabs(u"\na\r"), u"\na\r");
    EXPECT_EQ(trimmedSpacesAndTabs(u"   "), u"");
    // The unit before the space is the second half of a surrogate pair and must not be cut off
    // with it.
    EXPECT_EQ(trimmedSpacesAndTabs(u"\U0001F600 "), u"\U0001F600");
}

} // namespace
