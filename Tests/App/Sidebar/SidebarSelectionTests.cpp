/*
 * Checks the functions that work out, from the set of selected URLs and the one selected note,
 * which items a deletion takes and which rows are highlighted, and the lookup of a node by its
 * URL. They need neither widgets nor a store: the small helpers build trees in memory, and the
 * paths under /vault do not have to exist.
 */
#include "MirelNotes/Sidebar/SidebarSelection.h"

#include <gtest/gtest.h>

namespace {

QUrl note(const char* name)
{
    return QUrl::fromLocalFile(QStringLiteral("/vault/") + QString::fromUtf8(name));
}

FileNode folder(const char* name, QList<FileNode> children)
{
    return FileNode{note(name), QString::fromUtf8(name), true, std::move(children), {}};
}

FileNode file(const char* name)
{
    return FileNode{note(name), QString::fromUtf8(name), false, {}, {}};
}

struct SelectionCase {
    const char* name;
    QSet<QUrl> selectedURLs;
    std::optional<QUrl> selectedURL;
    QSet<QUrl> deletionTargets;
    QSet<QUrl> highlighted;
};

// Deletion uses the set only from two URLs on, highlighting from one on; below that both fall back
// to the selected note. With {a} and open.md, deletion takes open.md while the highlight is on
// a.md. With {a, b} both use the set.
TEST(SidebarSelectionTest, DeletionTargetsAndHighlightsUseTheirOwnThresholds)
{
    const QUrl a = note("a.md"), b = note("b.md"), c = note("c.md"), open = note("open.md");
    const SelectionCase cases[] = {
        {"nothing at all", {}, std::nullopt, {}, {}},
        {"the selected note alone", {}, open, {open}, {open}},
        {"one URL, no note", {a}, std::nullopt, {}, {a}},
        // A multi-selection of one does not count for deletion: the open note does.
        {"one URL and another note", {a}, open, {open}, {a}},
        {"several URLs", {a, b, c}, std::nullopt, {a, b, c}, {a, b, c}},
        {"several URLs and a note", {a, b}, open, {a, b}, {a, b}},
    };
    for (const SelectionCase& test : cases) {
        EXPECT_EQ(SidebarSelection::deletionTargetURLs(test.selectedURLs, test.selectedURL), test.deletionTargets)
            << test.name;
        EXPECT_EQ(SidebarSelection::highlightedURLs(test.selectedURLs, test.selectedURL), test.highlighted) << test.name;
    }
    EXPECT_EQ(SidebarSelection::urlSet(std::nullopt), QSet<QUrl>{});
    EXPECT_EQ(SidebarSelection::urlSet(a), QSet<QUrl>{a});
}

TEST(SidebarSelectionTest, FindNodeSearchesDepthFirstInListOrder)
{
    const QList<FileNode> tree = {file("a.md"), folder("F", {file("F/x.md"), folder("F/G", {file("F/G/y.md")})}),
                                  folder("Empty", {}), file("z.md")};
    for (const char* name : {"a.md", "F", "F/x.md", "F/G", "F/G/y.md", "Empty", "z.md"}) {
        const std::optional<FileNode> found = SidebarSelection::findNode(note(name), tree);
        ASSERT_TRUE(found) << name;
        EXPECT_EQ(found->url, note(name));
    }
    // The node comes back with its children. F has two, x.md and G; y.md is inside G and does not
    // count here.
    EXPECT_EQ(SidebarSelection::findNode(note("F"), tree)->children.size(), 2);
    EXPECT_FALSE(SidebarSelection::findNode(note("missing.md"), tree));
    EXPECT_FALSE(SidebarSelection::findNode(QUrl(QStringLiteral("https://example.com/a.md")), tree));
    EXPECT_FALSE(SidebarSelection::findNode(note("a.md"), {}));
}

TEST(SidebarSelectionTest, FindNodeReachesTheBottomOfAVeryDeepTree)
{
    FileNode deepest = file("deep.md");
    // Each pass wraps the tree so far in one more folder, so deep.md ends up 5,000 levels below
    // the outermost one, d4999. The lookup must neither stop at some depth nor run out of stack.
    for (int level = 0; level < 5'000; ++level)
        deepest = FileNode{QUrl::fromLocalFile(QStringLiteral("/vault/d%1").arg(level)), QString(), true, {deepest}, {}};
    EXPECT_TRUE(SidebarSelection::findNode(note("deep.md"), {deepest}));
}

} // namespace
