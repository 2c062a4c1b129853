/*
 * Checks that component trees behave as plain values: equality looks at kind and content at depth,
 * copies share nothing with their source, and the one-line rendering keeps different trees apart.
 * The tests build small trees from the component structs, wrap them in ComponentNode and compare
 * either the nodes or their rendered text.
 */
#include "MirelNotesCore/Plugins/ComponentNode.h"

#include <gtest/gtest.h>

namespace {

using namespace Component;

TEST(ComponentNodeEquality, IsDeepAndStructural)
{
    // The text sits on the third level, inside an HStack inside a VStack, so "a" and "b" differ
    // only if the comparison goes down through both lists of children.
    const auto tree = [](const QString& leaf) {
        return ComponentNode(VStack{{HStack{{Text{leaf, std::nullopt}, Spacer{}}}, Divider{}}});
    };
    EXPECT_EQ(tree(QStringLiteral("a")), tree(QStringLiteral("a")));
    EXPECT_NE(tree(QStringLiteral("a")), tree(QStringLiteral("b")));
    EXPECT_NE(ComponentNode(Text{QStringLiteral("a"), std::nullopt}), ComponentNode(Text{QStringLiteral("a"), SemanticToken::accent}));
    EXPECT_NE(ComponentNode(Spacer{}), ComponentNode(Divider{}));
    // Both stacks are empty, so the kind alone has to tell them apart.
    EXPECT_NE(ComponentNode(VStack{}), ComponentNode(HStack{}));
    EXPECT_NE(ComponentNode(Text{QStringLiteral("x"), std::nullopt}), ComponentNode(Markdown{QStringLiteral("x")}));
}

// Texts that hold the rendering's own punctuation must never make two
// different trees equal, nor render alike.
TEST(ComponentNodeEquality, TextsHoldingDelimitersStayApart)
{
    // This single text contains a quote, a comma and a field label. Put into the rendering
    // unescaped, it could read like the two separate texts of the next node.
    const ComponentNode oneText = Stat{QStringLiteral("a\", value: \"b"), QString()};
    const ComponentNode twoTexts = Stat{QStringLiteral("a"), QStringLiteral("b")};
    EXPECT_NE(oneText, twoTexts);
    EXPECT_NE(oneText.oneLineRendering(), twoTexts.oneLineRendering());

    const ComponentNode braces = Text{QStringLiteral("}), text(value: \"x\""), std::nullopt};
    const ComponentNode lineFeed = Markdown{QStringLiteral("a\nb")};
    const ComponentNode escaped = Markdown{QStringLiteral("a\\u000ab")};
    EXPECT_NE(lineFeed, escaped);
    EXPECT_NE(lineFeed.oneLineRendering(), escaped.oneLineRendering());
    EXPECT_FALSE(lineFeed.oneLineRendering().contains(u'\n'));
    EXPECT_EQ(braces, ComponentNode(Text{QStringLiteral("}), text(value: \"x\""), std::nullopt}));
}

TEST(ComponentNodeEquality, OptionalsAndWidths)
{
    const TimelineConfig without{QStringLiteral("date"), std::nullopt, std::nullopt};
    // Starting from a copy leaves the optional item as the single difference.
    TimelineConfig with = without;
    with.item = ComponentNode(Spacer{});
    EXPECT_NE(ComponentNode(Timeline{without}), ComponentNode(Timeline{with}));

    using Width = TableConfig::TableColumnWidth;
    EXPECT_EQ(Width::fixed(120), Width::fixed(120));
    EXPECT_NE(Width::fixed(120), Width::fixed(121));
    EXPECT_NE(Width::fixed(120), Width::flex());
    // The number counts for fixed widths, but a 9 stored beside the flex kind is ignored.
    EXPECT_EQ(Width::flex(), (Width{Width::Kind::flex, 9}));
}

TEST(ComponentNode, CopiesAreDeepAndIndependent)
{
    ComponentNode original = Scroll{ComponentNode(Card{{Text{QStringLiteral("inside"), std::nullopt}}})};
    ComponentNode copy = original;
    EXPECT_EQ(copy, original);
    // Replacing the source, kind included, would show through in the copy if the two shared the
    // scroll's content.
    original = Divider{};
    ASSERT_EQ(copy.kind(), ComponentKind::scroll);
    const Scroll* scroll = copy.as<Scroll>();
    ASSERT_NE(scroll, nullptr);
    ASSERT_EQ(scroll->content->kind(), ComponentKind::card);
    EXPECT_EQ(scroll->content->as<Card>()->children.at(0), ComponentNode(Text{QStringLiteral("inside"), std::nullopt}));
}

TEST(ComponentNode, RenderingStartsWithTheDeclaredKindName)
{
    // Each prefix includes the opening bracket, so a longer kind name with the same beginning does
    // not pass.
    const std::vector<std::pair<ComponentNode, const char*>> rows{
        {SplitPane{ComponentNode(Spacer{}), ComponentNode(Divider{})}, "splitPane("},
        {MultiSelectInput{QStringLiteral("f"), {}}, "multiSelectInput("},
        {BadgeRow{QStringLiteral("tags")}, "badgeRow("},
        {EmptyState{QStringLiteral("No items"), std::nullopt}, "emptyState("},
        {ForEach{QStringLiteral("items"), ComponentNode(Spacer{})}, "forEach("},
    };
    for (const auto& [node, prefix] : rows)
        EXPECT_TRUE(node.oneLineRendering().startsWith(QLatin1String(prefix))) << node.oneLineRendering().toStdString();
    EXPECT_EQ(kindName(ComponentKind::divider), QStringLiteral("divider"));
    EXPECT_EQ(ComponentNode(Heading{QStringLiteral("T"), 3}).oneLineRendering(),
              QStringLiteral("heading(value: \"T\", level: 3)"));
}

} // namespace
