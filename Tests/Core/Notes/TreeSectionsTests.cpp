#include "MirelNotesCore/Notes/TreeSections.h"

#include "NotesTestSupport.h"
#include "Support/TempVault.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using NotesTest::logLines;
using NotesTest::fileTree;

FileNode node(const QString& path, bool isDirectory = false, QList<FileNode> children = {})
{
    return {QUrl::fromLocalFile(path), QUrl::fromLocalFile(path).fileName(), isDirectory, std::move(children), {}};
}

// A scan that records what it was asked and answers with one node named after the folder.
struct CountingScan {
    QStringList scanned;
    TreeSections::Scan function()
    {
        return [this](const QUrl& folder) {
            scanned.append(folder.toLocalFile());
            return QList<FileNode>{node(folder.toLocalFile() + QStringLiteral("/scanned.md"))};
        };
    }
};

TEST(TreeSections, ScansOnlyTreesWithoutNodesAndLogsEachScan)
{
    CountingScan scan;
    const FileTreeConfig first = fileTree(QStringLiteral("/notes"), QStringLiteral("Notes"));
    const QList<TreeSection> one = TreeSections::rebuild({first}, {}, {}, scan.function());
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(scan.scanned, QStringList({"/notes"}));

    // Adding a tree scans only the new one; the first keeps its nodes, with its new config.
    FileTreeConfig relabelled = first;
    relabelled.label = QStringLiteral("Renamed");
    const QList<TreeSection> two =
        TreeSections::rebuild({relabelled, fileTree(QStringLiteral("/work/"))}, one, {}, scan.function());
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(scan.scanned, QStringList({"/notes", "/work"}));
    EXPECT_EQ(two.at(0).config, relabelled);
    EXPECT_EQ(two.at(0).nodes, one.at(0).nodes);

    ASSERT_EQ(logLines(QStringLiteral("rescanFileTree: ")).size(), 2);
    QStringList names;
    for (const LogEntry& entry : LogStore::shared().entries()) {
        const QRegularExpressionMatch line =
            QRegularExpression(QStringLiteral("^rescanFileTree: (\\d+)ms — (.+)$")).match(entry.message);
        if (!line.hasMatch())
            continue;
        names.append(line.captured(2));
        EXPECT_EQ(entry.category, QStringLiteral("fileIO"));
        EXPECT_EQ(entry.level, LogEntry::Level::info);
        ASSERT_TRUE(entry.duration);
        // Whole milliseconds, truncated (with room for the rounding of the seconds).
        const double ms = *entry.duration * 1000;
        EXPECT_LE(line.captured(1).toDouble(), ms + 1e-6);
        EXPECT_GT(line.captured(1).toDouble(), ms - 1);
    }
    EXPECT_EQ(names, QStringList({"Notes", "work"})); // no label: the folder's name
}

TEST(TreeSections, FreshScansWinAndRemovedTreesDrop)
{
    CountingScan scan;
    const FileTreeConfig a = fileTree(QStringLiteral("/a"));
    const FileTreeConfig b = fileTree(QStringLiteral("/b"));
    const QList<TreeSection> current{{a, {node(QStringLiteral("/a/old.md"))}}, {b, {node(QStringLiteral("/b/x.md"))}}};
    const QList<FreshTreeScan> fresh{{a, {node(QStringLiteral("/a/new.md"))}, 0.01},
                                     {a, {node(QStringLiteral("/a/later.md"))}, 0.01}};
    const QList<TreeSection> rebuilt = TreeSections::rebuild({a}, current, fresh, scan.function());
    ASSERT_EQ(rebuilt.size(), 1);
    EXPECT_EQ(rebuilt.at(0).nodes, QList<FileNode>({node(QStringLiteral("/a/new.md"))})); // first wins
    EXPECT_TRUE(scan.scanned.isEmpty());
}

TEST(TreeSections, TwoTreesOnOneRootShareTheFirstNodes)
{
    CountingScan scan;
    const QList<TreeSection> sections = TreeSections::rebuild(
        {fileTree(QStringLiteral("/same")), fileTree(QStringLiteral("/same"))}, {}, {}, scan.function());
    ASSERT_EQ(sections.size(), 2);
    EXPECT_EQ(scan.scanned.size(), 1);
    EXPECT_EQ(sections.at(0).nodes, sections.at(1).nodes);

    const QList<TreeSection> kept{{fileTree(QStringLiteral("/same")), {node(QStringLiteral("/same/first.md"))}},
                                  {fileTree(QStringLiteral("/same")), {node(QStringLiteral("/same/second.md"))}}};
    const QList<TreeSection> again = TreeSections::rebuild(
        {kept.at(1).config, kept.at(0).config}, kept, {}, scan.function());
    EXPECT_EQ(again.at(0).nodes, kept.at(0).nodes);
    EXPECT_EQ(again.at(1).nodes, kept.at(0).nodes);
}

TEST(TreeSections, GroupPrefixesLongestFirstThenGroupOrder)
{
    struct Case {
        const char* label;
        QHash<int, QString> roots;
        QList<GroupPrefix> expected;
    };
    const QList<Case> cases{
        {"nested", {{0, "/a"}, {1, "/a/b"}}, {{"/a/b/", 1}, {"/a/", 0}}},
        {"equal lengths", {{1, "/y"}, {0, "/x"}}, {{"/x/", 0}, {"/y/", 1}}},
        {"stored with a final slash", {{3, "/notes/"}}, {{"/notes/", 3}}},
        {"none", {}, {}},
    };
    for (const Case& test : cases) {
        const auto rootPath = [&test](int group) -> std::optional<QString> {
            if (!test.roots.contains(group))
                return std::nullopt;
            return test.roots.value(group);
        };
        EXPECT_EQ(TreeSections::groupPrefixes(rootPath, 20), test.expected) << test.label;
    }
}

TEST(TreeSections, HookNodesForEachKindOfRoot)
{
    TempVault vault;
    vault.files({"section/folder/inner.md", "section/note.md", "outside.md"});
    vault.folder(QStringLiteral("outside"));
    const FileNode inner = node(vault.path(QStringLiteral("section/folder/inner.md")));
    const FileNode folder = node(vault.path(QStringLiteral("section/folder")), true, {inner});
    const FileNode note = node(vault.path(QStringLiteral("section/note.md")));
    const QList<TreeSection> sections{{fileTree(QStringLiteral("/elsewhere")), {}},
                                      {fileTree(vault.path(QStringLiteral("section"))), {folder, note}}};

    struct Case {
        const char* label;
        QString root;
        std::optional<QList<FileNode>> expected;
        int scans;
    };
    const QList<Case> cases{
        {"the root of a section", vault.path(QStringLiteral("section/")), QList<FileNode>{folder, note}, 0},
        {"a folder inside a section", vault.path(QStringLiteral("section/folder")), QList<FileNode>{inner}, 0},
        {"a note inside a section", vault.path(QStringLiteral("section/note.md")), QList<FileNode>{note}, 0},
        {"a folder outside every section", vault.path(QStringLiteral("outside")),
         QList<FileNode>{node(vault.path(QStringLiteral("outside/scanned.md")))}, 1},
        {"a folder in a section's folder but not in its nodes", vault.path(QStringLiteral("section/new")), std::nullopt,
         0},
        {"a missing folder", vault.path(QStringLiteral("missing")), std::nullopt, 0},
    };
    for (const Case& test : cases) {
        CountingScan scan;
        EXPECT_EQ(TreeSections::hookNodes(test.root, sections, scan.function()), test.expected) << test.label;
        EXPECT_EQ(scan.scanned.size(), test.scans) << test.label;
    }
}

TEST(TreeSections, FindChildrenSearchesEveryFolder)
{
    const FileNode deep = node(QStringLiteral("/v/a/b/deep.md"));
    const FileNode b = node(QStringLiteral("/v/a/b"), true, {deep});
    const FileNode empty = node(QStringLiteral("/v/a/empty"), true);
    const FileNode a = node(QStringLiteral("/v/a"), true, {empty, b});
    const QList<FileNode> nodes{a, node(QStringLiteral("/v/top.md"))};
    const auto at = [](const char* path) { return QUrl::fromLocalFile(QString::fromUtf8(path)); };
    EXPECT_EQ(TreeSections::findChildren(at("/v/a"), nodes), QList<FileNode>({empty, b}));
    EXPECT_EQ(TreeSections::findChildren(at("/v/a/b"), nodes), QList<FileNode>({deep}));
    EXPECT_TRUE(TreeSections::findChildren(at("/v/a/empty"), nodes).isEmpty());
    EXPECT_TRUE(TreeSections::findChildren(at("/v"), nodes).isEmpty()); // a root is no node
    EXPECT_EQ(TreeSections::findSubtreeChildren(at("/v/a/b"), nodes), QList<FileNode>({deep}));
    EXPECT_EQ(TreeSections::findSubtreeChildren(at("/v/a/b/deep.md"), nodes), QList<FileNode>({deep}));
    EXPECT_EQ(TreeSections::findSubtreeChildren(at("/v/ab"), nodes), std::nullopt);
}

TEST(TreeSections, ReorderedNames)
{
    struct Case {
        const char* label;
        QStringList names;
        QString item;
        std::optional<QString> target;
        QStringList expected;
    };
    const QList<Case> cases{
        {"before a target", {"Sub", "a.md", "b.md", "c.md"}, "a.md", "c.md", {"Sub", "b.md", "a.md", "c.md"}},
        {"no target", {"a.md", "b.md"}, "a.md", std::nullopt, {"b.md", "a.md"}},
        {"target not there", {"a.md", "b.md"}, "b.md", "gone.md", {"a.md", "b.md"}},
        {"repeated item", {"a.md", "b.md", "a.md", "c.md"}, "a.md", "b.md", {"a.md", "b.md", "c.md"}},
        {"empty start", {}, "a.md", "b.md", {"a.md"}},
        {"first of repeated targets", {"b.md", "x.md", "b.md"}, "a.md", "b.md", {"a.md", "b.md", "x.md", "b.md"}},
    };
    for (const Case& test : cases)
        EXPECT_EQ(TreeSections::reorderedNames(test.names, test.item, test.target), test.expected) << test.label;
}

} // namespace
