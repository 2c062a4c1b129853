/*
 * Checks how a file's bytes are read and hashed, with files made in a fresh temporary vault for
 * each test. Both calls give an optional: no value means the path yields no bytes at all, which is
 * kept apart from a file that is merely empty.
 */
#include "MirelNotesCore/Notes/RegularFileBytes.h"

#include "MirelNotesCore/Notes/PreviewChangeScanner.h"
#include "NotesTestFiles.h"
#include "Support/TempVault.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using NotesTest::writeFile;

TEST(RegularFileBytesTest, ReadsUpToTheLimit)
{
    TempVault vault;
    writeFile(vault.path("n.md"), "0123456789");
    EXPECT_EQ(RegularFileBytes::read(vault.path("n.md")), QByteArray("0123456789"));
    EXPECT_EQ(RegularFileBytes::read(vault.path("n.md"), 4), QByteArray("0123"));
    // A limit of zero still gives a value, an empty array; std::nullopt would not compare equal to
    // it.
    EXPECT_EQ(RegularFileBytes::read(vault.path("n.md"), 0), QByteArray(""));
}

TEST(RegularFileBytesTest, HashesTheWholeFileInPieces)
{
    TempVault vault;
    // Larger than any single read, with every byte value.
    QByteArray bytes;
    // 7 is odd, so i * 7 modulo 256 passes through all 256 byte values before it repeats.
    for (int i = 0; i < 3 * 1024 * 1024; ++i)
        bytes.append(char(i * 7));
    writeFile(vault.path("big.md"), bytes);
    writeFile(vault.path("empty.md"), "");
    EXPECT_EQ(RegularFileBytes::sha256(vault.path("big.md")), PreviewChangeScanner::bytesHash(bytes));
    EXPECT_EQ(RegularFileBytes::sha256(vault.path("empty.md")), PreviewChangeScanner::bytesHash(QByteArray()));
    EXPECT_EQ(RegularFileBytes::sha256(vault.path("empty.md"))->size(), 64);
}

TEST(RegularFileBytesTest, OnlyRegularFilesGiveBytesAndNeverBlock)
{
    TempVault vault;
    // Opening a pipe for reading normally waits for a writer, and none exists here, so a plain
    // open would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(vault.path("pipe.md")).constData(), 0600), 0);
    vault.folder("folder.md");
    writeFile(vault.path("target.md"), "linked");
    vault.link("link.md", vault.path("target.md"));
    for (const char* name : {"pipe.md", "folder.md", "missing.md"}) {
        EXPECT_EQ(RegularFileBytes::read(vault.path(QString::fromUtf8(name))), std::nullopt) << name;
        EXPECT_EQ(RegularFileBytes::sha256(vault.path(QString::fromUtf8(name))), std::nullopt) << name;
    }
    EXPECT_EQ(RegularFileBytes::read(vault.path("link.md")), QByteArray("linked"));
}

} // namespace
