/*
 * Checks how a folder tree becomes the flat list of rows a sidebar shows. A folder's children
 * follow it one level deeper if its URL is in the expanded set, and a placeholder row for a folder
 * being named is put in front of its parent's children. The helpers build small trees and turn the
 * result into short strings, so each case reads as a list of rows.
 */
#include "MirelNotes/Sidebar/VisibleItems.h"

#include <gtest/gtest.h>

namespace {

QUrl at(const QString& name)
{
    return QUrl::fromLocalFile(QStringLiteral("/vault/") + name);
}

// The name doubles as the path below /vault, so the same text "A/B" names the node, its entry in
// the expanded set and its row.
FileNode folder(const char* name, QList<FileNode> children)
{
    return FileNode{at(QString::fromUtf8(name)), QString::fromUtf8(name), true, std::move(children), {}};
}

FileNode file(const char* name)
{
    return FileNode{at(QString::fromUtf8(name)), QString::fromUtf8(name), false, {}, {}};
}

// "name@depth" per row; the placeholder row is "+name@depth".
QStringList shown(const QList<TreeItem>& items)
{
    QStringList rows;
    for (const TreeItem& item : items)
        rows.append((isPendingFolder(item.node.url) ? QStringLiteral("+") : QString()) + item.node.name + u'@' +
                    QString::number(item.depth));
    return rows;
}

// A/C is a folder without children, which lets a case put the placeholder where no sibling exists.
const QList<FileNode> tree = {
    folder("A", {file("A/1"), folder("A/B", {file("A/B/2")}), folder("A/C", {})}),
    file("top"),
    folder("D", {file("D/3")}),
};

// One call's expanded folders and placeholder parent, with the rows it must give; no parent means
// no placeholder.
struct VisibleCase {
    const char* name;
    QSet<QUrl> expanded;
    std::optional<QUrl> pendingParent;
    QStringList rows;
};

TEST(VisibleItemsTest, OpenFoldersShowTheirChildrenOneLevelDeeper)
{
    const QUrl vault = QUrl::fromLocalFile(QStringLiteral("/vault"));
    // The placeholder sits one level below its parent: A/B is at depth 1, so "+new@2" comes before
    // "A/B/2@2". With the vault itself as parent it leads the list at depth 0, and under a closed
    // folder it is left out with the other children.
    const VisibleCase cases[] = {
        {"all closed", {}, std::nullopt, {"A@0", "top@0", "D@0"}},
        {"one open", {at("A")}, std::nullopt, {"A@0", "A/1@1", "A/B@1", "A/C@1", "top@0", "D@0"}},
        {"nested open", {at("A"), at("A/B"), at("D")}, std::nullopt,
         {"A@0", "A/1@1", "A/B@1", "A/B/2@2", "A/C@1", "top@0", "D@0", "D/3@1"}},
        {"an open folder inside a closed one stays hidden", {at("A/B")}, std::nullopt, {"A@0", "top@0", "D@0"}},
        {"pending at the top", {}, vault, {"+new@0", "A@0", "top@0", "D@0"}},
        {"pending under an open folder", {at("A"), at("A/B")}, at("A/B"),
         {"A@0", "A/1@1", "A/B@1", "+new@2", "A/B/2@2", "A/C@1", "top@0", "D@0"}},
        {"pending in an empty open folder", {at("A"), at("A/C")}, at("A/C"),
         {"A@0", "A/1@1", "A/B@1", "A/C@1", "+new@2", "top@0", "D@0"}},
        {"pending under a closed folder is not shown", {}, at("D"), {"A@0", "top@0", "D@0"}},
    };
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    for (const VisibleCase& test : cases) {
        const QList<TreeItem> items = VisibleItems::make(tree, vault, test.expanded, test.pendingParent,
                                                         QStringLiteral("new"), now);
        EXPECT_EQ(shown(items), test.rows) << test.name;
    }
}

TEST(VisibleItemsTest, ThePlaceholderRowCarriesTheTypedNameAndTheTime)
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'123);
    // The tree is empty and the root equals the pending parent, so the placeholder is the only
    // row.
    const QList<TreeItem> items =
        VisibleItems::make({}, at("P"), {}, at("P"), QStringLiteral("Plans 2024"), now);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].node.url, pendingFolderSentinel());
    EXPECT_EQ(items[0].node.name, QStringLiteral("Plans 2024"));
    EXPECT_TRUE(items[0].node.isDirectory);
    EXPECT_TRUE(items[0].node.children.isEmpty());
    EXPECT_EQ(items[0].node.modifiedAt, now);
    // Without a parent for the call, nothing matches it at the top.
    EXPECT_TRUE(VisibleItems::make({}, std::nullopt, {}, at("P"), QStringLiteral("x"), now).isEmpty());
}

TEST(VisibleItemsTest, AVeryDeepOpenTreeFlattensWithoutRecursion)
{
    constexpr int depth = 5'000;
    QSet<QUrl> expanded;
    FileNode node = file("leaf");
    // Built from the inside out: d5000 wraps the leaf and d1 ends up outermost. Each level needs
    // its own URL because the expanded set is keyed by it.
    for (int level = depth; level > 0; --level) {
        node = FileNode{at(QStringLiteral("d%1").arg(level)), QStringLiteral("d"), true, {node}, {}};
        expanded.insert(node.url);
    }
    const QList<TreeItem> items = VisibleItems::make({node}, std::nullopt, expanded, std::nullopt, {}, {});
    // 5000 folders and one leaf make 5001 rows. The outermost folder is at depth 0, so the leaf is
    // at 5000.
    ASSERT_EQ(items.size(), depth + 1);
    EXPECT_EQ(items.last().depth, depth);
    EXPECT_EQ(items.last().node.name, QStringLiteral("leaf"));
}

} // namespace
