/*
 * Checks FileNode as a value: id() stays the same when only the date or the children change, while
 * equality and hashing reach down through the whole subtree. Two builders make leaf notes and
 * folders with fixed names, so the compared nodes differ just in what a test varies. The last test
 * covers fileUrl, which gives one URL to the different spellings of a path.
 */
#include "MirelNotesCore/Notes/FileNode.h"

#include <gtest/gtest.h>

namespace {

const QDateTime earlier = QDateTime::fromSecsSinceEpoch(1'000, Qt::UTC);
const QDateTime later = QDateTime::fromSecsSinceEpoch(2'000, Qt::UTC);

FileNode note(const QString& path, const QDateTime& date)
{
    return {QUrl::fromLocalFile(path), QStringLiteral("n"), false, {}, date};
}

// The folder's own date is fixed, so two folders built for one path can differ only through their
// children.
FileNode folder(const QString& path, QList<FileNode> children)
{
    return {QUrl::fromLocalFile(path), QStringLiteral("f"), true, std::move(children), earlier};
}

TEST(FileNode, SameUrlIsSameIdentityButATouchedFileIsANewValue)
{
    const FileNode before = note(QStringLiteral("/v/a.md"), earlier);
    const FileNode after = note(QStringLiteral("/v/a.md"), later);
    EXPECT_EQ(before.id(), after.id());
    EXPECT_NE(before, after);
    EXPECT_EQ(before, note(QStringLiteral("/v/a.md"), earlier));
    EXPECT_EQ(qHash(before), qHash(note(QStringLiteral("/v/a.md"), earlier)));
}

TEST(FileNode, EveryFieldTakesPartInEquality)
{
    const FileNode base = note(QStringLiteral("/v/a.md"), earlier);
    FileNode renamed = base;
    renamed.name = QStringLiteral("other");
    // The children stay empty here, so the flag alone must make the difference.
    FileNode asFolder = base;
    asFolder.isDirectory = true;
    FileNode withChild = base;
    withChild.children.append(base);
    for (const FileNode& changed : {renamed, asFolder, withChild})
        EXPECT_NE(base, changed);
}

TEST(FileNode, AChangeDeepInTheChildrenChangesTheValue)
{
    const FileNode tree = folder(QStringLiteral("/v/x"),
                                 {folder(QStringLiteral("/v/x/y"), {note(QStringLiteral("/v/x/y/z.md"), earlier)})});
    const FileNode touched = folder(QStringLiteral("/v/x"),
                                    {folder(QStringLiteral("/v/x/y"), {note(QStringLiteral("/v/x/y/z.md"), later)})});
    EXPECT_EQ(tree.id(), touched.id());
    EXPECT_NE(tree, touched);
    // Equal hashes would be legal for unequal values; this asks that the hash take in a
    // grandchild's date.
    EXPECT_NE(qHash(tree), qHash(touched));
    EXPECT_EQ(QSet<FileNode>({tree, tree}).size(), 1);
}

TEST(FileNode, FileUrlIsTheCleanedAbsolutePath)
{
    EXPECT_EQ(fileUrl(QStringLiteral("/v/./a/../b.md")), QUrl::fromLocalFile(QStringLiteral("/v/b.md")));
    EXPECT_EQ(fileUrl(QStringLiteral("/v/folder/")), QUrl::fromLocalFile(QStringLiteral("/v/folder")));
    // A relative path depends on the working directory, so only the leading slash is checked.
    EXPECT_TRUE(fileUrl(QStringLiteral("relative.md")).toLocalFile().startsWith(u'/'));
}

} // namespace
