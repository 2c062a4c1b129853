/*
 * Pins down which names may become a folder under a history storage root, and how far a removal
 * may reach. Both tests build real folders and links in a temporary directory, because the outcome
 * depends on what lies on disk and not on the path text alone.
 */
#include "MirelNotesCore/History/HistoryLayout.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(HistoryLayout, OnlyPlainSlugsNameAWorkspaceFolder)
{
    QTemporaryDir storage;
    const QString base = storage.path();
    QDir().mkpath(base + QStringLiteral("/workspaces"));
    // The link's name is an ordinary slug, so only a look at the disk can tell that this folder
    // lies elsewhere.
    QFile::link(QDir::tempPath(), base + QStringLiteral("/workspaces/out"));
    const struct {
        QString slug;
        bool accepted;
    } cases[] = {
        {QStringLiteral("t5x2ab129w-vault"), true}, {QStringLiteral("caf\u00e9"), true},
        {QStringLiteral(".hidden"), true},         {QString(), false},
        {QStringLiteral("."), false},              {QStringLiteral(".."), false},
        {QStringLiteral("a/b"), false},            {QStringLiteral("../x"), false},
        {QStringLiteral("a\\b"), false},           {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), false},
        {QStringLiteral("line\nbreak"), false},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(HistoryLayout::isAcceptableSlug(testCase.slug), testCase.accepted) << testCase.slug.toStdString();
        // None of the accepted slugs has a folder yet, so a path must also come back for a
        // workspace still to be created.
        const std::optional<QString> folder = HistoryLayout::workspaceFolder(base, testCase.slug);
        EXPECT_EQ(folder.has_value(), testCase.accepted) << testCase.slug.toStdString();
        if (folder) {
            EXPECT_EQ(*folder, base + QStringLiteral("/workspaces/") + testCase.slug);
        }
    }
    EXPECT_TRUE(HistoryLayout::isAcceptableSlug(QStringLiteral("out")));
    EXPECT_EQ(HistoryLayout::workspaceFolder(base, QStringLiteral("out")), std::nullopt); // a link leading out
}

TEST(HistoryLayout, RemovingAnEntryNeverFollowsALink)
{
    QTemporaryDir root;
    const QString target = root.filePath(QStringLiteral("target"));
    QDir().mkpath(target + QStringLiteral("/inner"));
    QFile file(target + QStringLiteral("/inner/keep.txt"));
    file.open(QIODevice::WriteOnly);
    file.write("kept");
    file.close();
    const QString owned = root.filePath(QStringLiteral("owned"));
    QDir().mkpath(owned + QStringLiteral("/a/b"));
    // This link lies inside the tree to remove, so a recursive delete meets it on the way down;
    // topLink is itself the entry to remove.
    QFile::link(target, owned + QStringLiteral("/a/link"));
    const QString topLink = root.filePath(QStringLiteral("top-link"));
    QFile::link(target, topLink);

    EXPECT_TRUE(HistoryLayout::removeEntry(owned));
    EXPECT_TRUE(HistoryLayout::removeEntry(topLink));
    // A path that does not exist counts as removed.
    EXPECT_TRUE(HistoryLayout::removeEntry(root.filePath(QStringLiteral("never-there"))));

    EXPECT_FALSE(QFileInfo::exists(owned));
    // Asks about the link itself: exists() would follow it and report on the target instead.
    EXPECT_FALSE(QFileInfo(topLink).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/inner/keep.txt")));
}

} // namespace
