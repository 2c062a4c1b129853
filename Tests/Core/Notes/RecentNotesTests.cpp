#include "MirelNotesCore/Notes/RecentNotes.h"

#include "NotesTestSupport.h"
#include "Support/TempVault.h"

#include <QFile>

#include <gtest/gtest.h>

#include <vector>

namespace {

using NotesTest::fileTree;

FileNode note(const QString& path, int seconds)
{
    return FileNode{fileUrl(path), QFileInfo(path).completeBaseName(), false, {}, TempVault::at(seconds)};
}

FileNode folder(const QString& path, QList<FileNode> children)
{
    return FileNode{fileUrl(path), QFileInfo(path).fileName(), true, std::move(children), TempVault::at(0)};
}

QStringList paths(const QList<RecentItem>& items)
{
    QStringList result;
    for (const RecentItem& item : items)
        result.append(item.url.path());
    return result;
}

QList<GroupPrefix> prefixes(std::initializer_list<std::pair<const char*, int>> entries)
{
    QList<GroupPrefix> list;
    for (const auto& [prefix, group] : entries)
        list.append({QString::fromUtf8(prefix), group});
    return list;
}

TEST(RecentNotesTest, GroupIsTheFirstPrefixThatHoldsThePath)
{
    const QList<GroupPrefix> table = prefixes({{"/w/sub/", 2}, {"/w/", 1}});
    EXPECT_EQ(RecentNotes::groupOf(QStringLiteral("/w/sub/a.md"), table), 2);
    EXPECT_EQ(RecentNotes::groupOf(QStringLiteral("/w/a.md"), table), 1);
    EXPECT_EQ(RecentNotes::groupOf(QStringLiteral("/w/sub"), table), 2);
    EXPECT_EQ(RecentNotes::groupOf(QStringLiteral("/w2/a.md"), table), 0);
    EXPECT_EQ(RecentNotes::groupOf(QStringLiteral("/elsewhere.md"), table), 0);
}

// Newest first: /g0/a (4), /g0/b (3), /g0/c (2) in group 0's root, /g1/d (1) in group 1's.
class RecentNotesCapTest : public ::testing::Test {
protected:
    const QList<FileNode> tree{folder(QStringLiteral("/g0"), {note(QStringLiteral("/g0/c.md"), 2),
                                                               note(QStringLiteral("/g0/a.md"), 4),
                                                               note(QStringLiteral("/g0/b.md"), 3)}),
                               note(QStringLiteral("/g1/d.md"), 1)};
    const QList<TreeSection> sections{};

    QStringList build(std::optional<int> scope, qint64 cap) const
    {
        return paths(RecentNotes::build({tree, sections, prefixes({{"/g1/", 1}})}, scope, cap));
    }
};

TEST_F(RecentNotesCapTest, CapsPerGroupWithoutScopeAndInAllWithOne)
{
    struct Case {
        std::optional<int> scope;
        qint64 cap;
        QStringList expected;
    };
    const std::vector<Case> cases{
        {std::nullopt, 2, {"/g0/a.md", "/g0/b.md", "/g1/d.md"}},
        {0, 2, {"/g0/a.md", "/g0/b.md"}},
        {1, 2, {"/g1/d.md"}},
        {std::nullopt, 1000, {"/g0/a.md", "/g0/b.md", "/g0/c.md", "/g1/d.md"}},
        {std::nullopt, 0, {}},
        {0, 0, {}},
        {std::nullopt, -3, {}},
        {0, -3, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(build(c.scope, c.cap), c.expected) << c.scope.value_or(-1) << " cap " << c.cap;
}

TEST(RecentNotesTest, RowsCarryTheirSourceAndGroup)
{
    const FileTreeConfig work = fileTree(QStringLiteral("/work"));
    const QList<FileNode> tree{note(QStringLiteral("/vault/v.md"), 5)};
    const QList<TreeSection> sections{{work, {note(QStringLiteral("/work/w.md"), 6)}}};
    const QList<RecentItem> items =
        RecentNotes::build({tree, sections, prefixes({{"/work/", 3}})}, std::nullopt, 10);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].url, fileUrl(QStringLiteral("/work/w.md")));
    EXPECT_EQ(items[0].name, QStringLiteral("w"));
    EXPECT_EQ(items[0].modDate, TempVault::at(6));
    EXPECT_EQ(items[0].treeConfig, work);
    EXPECT_EQ(items[0].groupIndex, 3);
    EXPECT_EQ(items[1].treeConfig, std::nullopt);
    EXPECT_EQ(items[1].groupIndex, 0);
    // Without preferences every note is in group 0.
    const QList<RecentItem> plain = RecentNotes::build({tree, sections, std::nullopt}, 0, 10);
    EXPECT_EQ(paths(plain), (QStringList{"/work/w.md", "/vault/v.md"}));
}

// A note is listed once, with or without a scope: a vault file inside a
// section's root folder by that section, a file of nested sections by the
// first. A sibling folder whose name only begins like a section's root is not
// inside it.
TEST(RecentNotesTest, AFileUnderASectionRootIsListedOnceBySection)
{
    const QList<FileNode> tree{note(QStringLiteral("/v/notes/a.md"), 1), note(QStringLiteral("/v/notes2/b.md"), 2),
                               note(QStringLiteral("/v/other/c.md"), 3)};
    const FileTreeConfig notes = fileTree(QStringLiteral("/v/notes"));
    const QList<TreeSection> sections{{fileTree(QStringLiteral("/v")), tree},
                                      {notes, {note(QStringLiteral("/v/notes/a.md"), 1)}}};
    for (const std::optional<int> scope : {std::optional<int>(), std::optional<int>(0)}) {
        SCOPED_TRACE(scope.value_or(-1));
        const QList<RecentItem> items = RecentNotes::build({tree, sections, QList<GroupPrefix>()}, scope, 10);
        EXPECT_EQ(paths(items), (QStringList{"/v/other/c.md", "/v/notes2/b.md", "/v/notes/a.md"}));
        for (const RecentItem& item : items)
            EXPECT_TRUE(item.treeConfig) << "listed by a section";
    }
    const QList<TreeSection> inner{{notes, {note(QStringLiteral("/v/notes/a.md"), 1)}}};
    EXPECT_EQ(paths(RecentNotes::build({tree, inner, QList<GroupPrefix>()}, 0, 10)),
              (QStringList{"/v/other/c.md", "/v/notes2/b.md", "/v/notes/a.md"}));
}

// The same folder configured again, directly or through a link to it, lists
// nothing twice, wherever it stands among the sections: each note is listed
// by the first section that holds it.
TEST(RecentNotesTest, AFolderConfiguredAgainOrThroughALinkListsEachNoteOnce)
{
    TempVault vault;
    vault.file(QStringLiteral("real/a.md"));
    ASSERT_TRUE(QFile::link(vault.path(QStringLiteral("real")), vault.path(QStringLiteral("linked"))));
    const auto sectionAt = [&vault](const char* folder) {
        const QString root = vault.path(QString::fromUtf8(folder));
        return TreeSection{fileTree(root), {note(root + QStringLiteral("/a.md"), 1), note(root + QStringLiteral("/b.md"), 2)}};
    };
    const std::vector<std::vector<const char*>> orders{
        {"real", "linked"}, {"linked", "real"}, {"real", "real"}, {"real", "linked", "real"}, {"linked", "real", "linked"}};
    for (const std::vector<const char*>& order : orders) {
        QList<TreeSection> sections;
        QStringList names;
        for (const char* folder : order) {
            sections.append(sectionAt(folder));
            names.append(QString::fromUtf8(folder));
        }
        SCOPED_TRACE(names.join(u',').toStdString());
        const QList<RecentItem> items = RecentNotes::build({{}, sections, std::nullopt}, std::nullopt, 10);
        const QString first = vault.path(QString::fromUtf8(order.front()));
        EXPECT_EQ(paths(items), (QStringList{first + QStringLiteral("/b.md"), first + QStringLiteral("/a.md")}));
    }
}

TEST(RecentNotesTest, EqualDatesKeepSourceOrder)
{
    const QList<FileNode> tree{note(QStringLiteral("/v/x.md"), 1), note(QStringLiteral("/v/y.md"), 1)};
    const QList<TreeSection> sections{{fileTree(QStringLiteral("/s")), {note(QStringLiteral("/s/z.md"), 1)}}};
    EXPECT_EQ(paths(RecentNotes::build({tree, sections, std::nullopt}, std::nullopt, 10)),
              (QStringList{"/v/x.md", "/v/y.md", "/s/z.md"}));
}

TEST(RecentNotesTest, RelativePathIsAPlainPrefixCutWithoutExtension)
{
    const QUrl vault = fileUrl(QStringLiteral("/home/u/Vault"));
    struct Case {
        const char* path;
        const char* expected;
    };
    const std::vector<Case> cases{
        {"/home/u/Vault/Projects/plan.md", "Projects/plan"},
        {"/home/u/Vault/top.md", "top"},
        {"/elsewhere/note.md", "/elsewhere/note"},
        {"/home/u/Vault2/x.md", "2/x"},
        {"/home/u/Vault/sub/../dotted.name.md", "dotted.name"},
        {"/home/u/Vault/.hidden", ".hidden"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecentNotes::relativePath(vault, QUrl::fromLocalFile(QString::fromUtf8(c.path))),
                  QString::fromUtf8(c.expected))
            << c.path;
}

} // namespace
