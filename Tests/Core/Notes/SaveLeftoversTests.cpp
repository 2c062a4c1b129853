#include "MirelNotesCore/Notes/SaveLeftovers.h"

#include "Support/TempVault.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Only staged names, only older than the given time, only in the folder's own
// (not hidden, not linked) subfolders: everything else is someone else's file.
TEST(SaveLeftovers, RemovesOnlyOldStagedFilesOfTheVault)
{
    TempVault vault;
    TempVault outside;
    struct Case {
        const char* path;
        int seconds; // after the vault's base time
        bool removed;
    };
    const std::vector<Case> cases{
        {".Plan.md.mirel-save-Ab12Cd", 0, true},
        {"sub/deeper/.Deep.md.mirel-save-xY9zQ1", 0, true},
        {".Fresh.md.mirel-save-Zz99aa", 200, false},
        {"Plan.md.Ab12Cd", 0, false},
        {".Plan.md.swp", 0, false},
        {".Plan.md.mirel-save-short", 0, false},
        {".hidden/.Note.md.mirel-save-Ab12Cd", 0, false},
        {"Plan.md", 0, false},
    };
    for (const Case& test : cases)
        vault.file(QString::fromUtf8(test.path), test.seconds);
    outside.file(QStringLiteral(".Away.md.mirel-save-Ab12Cd"));
    vault.link(QStringLiteral("linked"), outside.root());

    EXPECT_EQ(SaveLeftovers::removeStale(vault.root(), TempVault::at(100)), 2);
    for (const Case& test : cases)
        EXPECT_EQ(QFile::exists(vault.path(QString::fromUtf8(test.path))), !test.removed) << test.path;
    EXPECT_TRUE(QFile::exists(outside.path(QStringLiteral(".Away.md.mirel-save-Ab12Cd"))));
}

TEST(SaveLeftovers, AMissingFolderRemovesNothing)
{
    TempVault vault;
    EXPECT_EQ(SaveLeftovers::removeStale(vault.path(QStringLiteral("missing"))), 0);
}

} // namespace
