/*
 * Checks how starred notes are picked from scanned ones, ordered, listed when the scan did not
 * find them, and stored. Small helpers build file nodes and URLs from plain path strings, so no
 * file is needed on disk. Two orders are in play: found notes sort by name without regard to case
 * and keep their given order on ties, while missing ones sort by exact file name and then by
 * folder.
 */
#include "MirelNotesCore/Notes/StarredNotes.h"

#include "NotesTestSupport.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using NotesTest::fileNames;
using NotesTest::fileTree;

// A note node at the path; `name` is its file name without ".md".
FileNode note(const QString& path)
{
    FileNode node;
    node.url = QUrl::fromLocalFile(path);
    // Only the last suffix is cut, so "a.b.md" would be named "a.b".
    node.name = QFileInfo(path).completeBaseName();
    return node;
}

FileNode folder(const QString& path, QList<FileNode> children)
{
    FileNode node;
    node.url = QUrl::fromLocalFile(path);
    node.name = QFileInfo(path).fileName();
    node.isDirectory = true;
    node.children = std::move(children);
    return node;
}

QList<FileNode> notes(const QStringList& paths)
{
    QList<FileNode> nodes;
    for (const QString& path : paths)
        nodes.append(note(path));
    return nodes;
}

QList<QUrl> urls(const QStringList& paths)
{
    QList<QUrl> result;
    for (const QString& path : paths)
        result.append(QUrl::fromLocalFile(path));
    return result;
}

// Accepts every URL, for tests that look at the order alone.
bool any(const QUrl&)
{
    return true;
}

TEST(StarredNotesTest, StarredNodesSortByNameIgnoringCaseAndKeepTheOrderOfEqualNames)
{
    struct Case {
        const char* label;
        QStringList candidates;
        QStringList expected;
    };
    // The first two cases hold the same three paths in different orders. "A" and "a" tie, so
    // whichever comes first in the input stays first, which a tie-break by case or path would get
    // wrong in one of them.
    const QList<Case> cases = {
        {"case ignored", {"/v/b.md", "/v/A.md", "/v/a.md"}, {"A.md", "a.md", "b.md"}},
        {"equal names keep their order", {"/v/b.md", "/v/a.md", "/v/A.md"}, {"a.md", "A.md", "b.md"}},
        {"same name in two folders", {"/v/y/note.md", "/v/x/note.md", "/v/Apple.md"}, {"Apple.md", "note.md", "note.md"}},
        {"digits and letters", {"/v/zebra.md", "/v/10.md", "/v/Zeta.md"}, {"10.md", "zebra.md", "Zeta.md"}},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(fileNames(StarredNotes::starredNodes(notes(test.candidates), any)), test.expected) << test.label;
    }
}

TEST(StarredNotesTest, ManyEqualNamesKeepTheirOrder)
{
    // Enough entries for an unstable sort to reorder equal ones.
    QStringList paths;
    // Folder numbers run down from f40 to f1 while the name alternates between "Note" and "note".
    // Sorting by path or by case on a tie would therefore change the order and show up below.
    for (int index = 40; index > 0; --index)
        paths.append(QStringLiteral("/v/f%1/%2.md").arg(index).arg(index % 2 == 0 ? "Note" : "note"));
    paths.insert(20, QStringLiteral("/v/A.md"));

    const QList<FileNode> sorted = StarredNotes::starredNodes(notes(paths), any);

    // Without the "A.md" put at index 20, the paths are back in their input order, which is just
    // what should follow "A.md" in the result. URLs are compared because the file names alone
    // could not tell the folders apart.
    paths.removeAt(20);
    QList<QUrl> expected = {QUrl::fromLocalFile("/v/A.md")};
    expected.append(urls(paths));
    QList<QUrl> sortedURLs;
    for (const FileNode& node : sorted)
        sortedURLs.append(node.url);
    EXPECT_EQ(sortedURLs, expected);
}

TEST(StarredNotesTest, StarredNodesKeepAcceptedCandidatesOnceEach)
{
    // "c.md" is given twice and accepted both times, yet may appear once; "b.md" is rejected by
    // the predicate.
    const QList<FileNode> candidates = notes({"/v/c.md", "/v/b.md", "/v/c.md", "/v/a.md"});
    const QSet<QUrl> starred = {QUrl::fromLocalFile("/v/c.md"), QUrl::fromLocalFile("/v/a.md")};

    const QList<FileNode> kept =
        StarredNotes::starredNodes(candidates, [&starred](const QUrl& url) { return starred.contains(url); });

    EXPECT_EQ(fileNames(kept), (QStringList{"a.md", "c.md"}));
}

TEST(StarredNotesTest, AllFilesWalkTheVaultTreeThenEverySectionDepthFirst)
{
    // The folder stands before "top.md", so its "deep.md" comes first in the result. Folders
    // themselves are not listed, only the notes in them.
    const QList<FileNode> vaultTree = {folder("/v/sub", notes({"/v/sub/deep.md"})), note("/v/top.md")};
    const QList<TreeSection> sections = {
        {fileTree("/s"), {note("/s/one.md"), folder("/s/f", notes({"/s/f/two.md"}))}},
        {fileTree("/t"), notes({"/t/three.md"})},
    };

    EXPECT_EQ(fileNames(StarredNotes::allFiles(vaultTree, sections)),
              (QStringList{"deep.md", "top.md", "one.md", "two.md", "three.md"}));
}

TEST(StarredNotesTest, MissingNotesAreTheUnscannedOnesByFileNameAsPlainText)
{
    struct Case {
        const char* label;
        QStringList starred;
        QStringList scanned;
        QStringList expected;
    };
    // Here case counts, so "A.md" precedes "a.md" whatever the input order. The file name is
    // compared before the folder: "m.md" comes ahead of both "n.md" files, and x then precedes y.
    const QList<Case> cases = {
        {"upper case first", {"/v/b.md", "/v/A.md", "/v/a.md"}, {}, {"/v/A.md", "/v/a.md", "/v/b.md"}},
        {"scanned ones are not missing", {"/v/a.md", "/v/b.md", "/s/c.md"}, {"/v/b.md", "/s/c.md"}, {"/v/a.md"}},
        {"a name by its folder after it", {"/v/y/n.md", "/v/x/n.md", "/v/m.md"}, {}, {"/v/m.md", "/v/x/n.md", "/v/y/n.md"}},
        {"extension counts", {"/v/a.txt", "/v/a.md", "/v/a"}, {}, {"/v/a", "/v/a.md", "/v/a.txt"}},
        {"nothing starred", {}, {"/v/a.md"}, {}},
    };
    for (const Case& test : cases) {
        const QList<QUrl> starred = urls(test.starred);
        // A QSet has no dependable order, so the order of the result has to come from missingURLs
        // itself.
        const QList<QUrl> missing =
            StarredNotes::missingURLs(QSet<QUrl>(starred.begin(), starred.end()), notes(test.scanned));
        EXPECT_EQ(missing, urls(test.expected)) << test.label;
    }
}

TEST(StarredNotesTest, MissingItemsNameTheFileAndDateItBeforeAnyFile)
{
    const QList<RecentItem> items = StarredNotes::missingItems(urls({"/v/B.md", "/v/a.md"}));

    // Stops here on a wrong size, since at() needs a valid index.
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(0).url, QUrl::fromLocalFile("/v/B.md"));
    EXPECT_EQ(items.at(0).name, QStringLiteral("B.md"));
    EXPECT_EQ(items.at(1).name, QStringLiteral("a.md"));
    for (const RecentItem& item : items) {
        // The first day of year 1 in UTC places these items before any file dated from 1970 on, so
        // they count as oldest by date.
        EXPECT_EQ(item.modDate, QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC));
        EXPECT_FALSE(item.treeConfig.has_value());
        EXPECT_EQ(item.groupIndex, 0);
    }
    EXPECT_LT(StarredNotes::distantPast(), QDateTime::fromSecsSinceEpoch(0, Qt::UTC));
}

TEST(StarredNotesTest, StoredPathsRestoreToTheSameSet)
{
    const QList<QUrl> list = urls({"/v/b.md", "/v/a b.md", "/v/ü/ß.md"});
    const QSet<QUrl> starred(list.begin(), list.end());

    const QVariantList stored = StarredNotes::stored(starred);

    // The stored list is sorted, so the same set gives the same value despite the set's own
    // changing order. Paths are kept as plain text, with the space and the non-ASCII letters not
    // percent-encoded.
    EXPECT_EQ(stored, (QVariantList{"/v/a b.md", "/v/b.md", "/v/ü/ß.md"}));
    EXPECT_EQ(StarredNotes::restored(stored), starred);
}

} // namespace
