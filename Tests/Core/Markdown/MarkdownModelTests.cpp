/*
 * Pins the value semantics of the Markdown model: which integers stand for checkbox states, and
 * when two span kinds or two span trees count as equal. The checks build small values by hand and
 * compare them, from a kind's payload up to nested children.
 */
#include "MirelNotesCore/Markdown/MarkdownModel.h"

#include <gtest/gtest.h>

namespace {

using namespace SpanKinds;

TEST(MarkdownModel, CheckboxStateFromIntIsLenient)
{
    // Only 1 and 2 lead away from unchecked; the larger and negative values tried here, down to
    // INT_MIN, fall back to it instead of failing.
    const std::vector<std::pair<int, CheckboxState>> cases{
        {0, CheckboxState::unchecked},  {1, CheckboxState::checked}, {2, CheckboxState::indeterminate},
        {3, CheckboxState::unchecked},  {7, CheckboxState::unchecked}, {-1, CheckboxState::unchecked},
        {INT_MIN, CheckboxState::unchecked},
    };
    for (const auto& [value, state] : cases)
        EXPECT_EQ(checkboxStateFromInt(value), state) << value;
}

TEST(MarkdownModel, CheckboxStateRoundTripsThroughItsInteger)
{
    // The literal numbers are pinned because the round trip below would still pass if both
    // conversions swapped two states.
    EXPECT_EQ(intValue(CheckboxState::unchecked), 0);
    EXPECT_EQ(intValue(CheckboxState::checked), 1);
    EXPECT_EQ(intValue(CheckboxState::indeterminate), 2);
    for (CheckboxState state : {CheckboxState::unchecked, CheckboxState::checked, CheckboxState::indeterminate})
        EXPECT_EQ(checkboxStateFromInt(intValue(state)), state);
}

TEST(MarkdownModel, KindEqualityKeepsAbsentApartFromEmpty)
{
    // Qt compares a null QString equal to an empty one, so only the optional can tell a missing
    // value from an empty one.
    EXPECT_NE(SpanKind(CodeBlock{std::nullopt}), SpanKind(CodeBlock{QString()}));
    EXPECT_NE(SpanKind(CodeBlock{std::nullopt}), SpanKind(CodeBlock{QStringLiteral("")}));
    EXPECT_NE(SpanKind(Emoji{QStringLiteral("smile"), std::nullopt}), SpanKind(Emoji{QStringLiteral("smile"), 0}));
    EXPECT_NE(SpanKind(Callout{QStringLiteral("note"), std::nullopt}),
              SpanKind(Callout{QStringLiteral("note"), QStringLiteral("")}));
    EXPECT_EQ(SpanKind(Emoji{QStringLiteral("smile"), 32}), SpanKind(Emoji{QStringLiteral("smile"), 32}));
    EXPECT_EQ(SpanKind(Image{QStringLiteral("u"), QStringLiteral("a")}), SpanKind(Image{QStringLiteral("u"), QStringLiteral("a")}));
    EXPECT_NE(SpanKind(Image{QStringLiteral("u"), QStringLiteral("a")}), SpanKind(Image{QStringLiteral("u"), QStringLiteral("b")}));
}

TEST(MarkdownModel, KindEqualityNeedsTheSameCase)
{
    EXPECT_NE(SpanKind(Bold{}), SpanKind(Italic{}));
    EXPECT_NE(SpanKind(Wikilink{QStringLiteral("a")}), SpanKind(WikiImage{QStringLiteral("a")}));
    EXPECT_NE(SpanKind(Link{QStringLiteral("a")}), SpanKind(AutoURL{QStringLiteral("a")}));
    EXPECT_EQ(SpanKind(Plain{}), SpanKind(Plain{}));
    // Adding or removing a kind changes this count, so the number must move with the variant.
    EXPECT_EQ(std::variant_size_v<SpanKind>, 25u);
}

TEST(MarkdownModel, SpanEqualityComparesChildrenInOrder)
{
    const Span bold{Bold{}, {1, 3}, {}};
    const Span italic{Italic{}, {4, 6}, {}};
    const Span parent{Plain{}, {0, 8}, {bold, italic}};
    EXPECT_EQ(parent, (Span{Plain{}, {0, 8}, {bold, italic}}));
    EXPECT_NE(parent, (Span{Plain{}, {0, 8}, {italic, bold}}));
    EXPECT_NE(parent, (Span{Plain{}, {0, 8}, {bold}}));
    EXPECT_NE(parent, (Span{Plain{}, {0, 9}, {bold, italic}}));
    // Only a grandchild differs here, so the comparison has to descend below the direct children.
    EXPECT_NE(parent, (Span{Plain{}, {0, 8}, {bold, Span{Italic{}, {4, 6}, {bold}}}}));
}

} // namespace
