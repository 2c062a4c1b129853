/*
 * Checks that AtomicFile replaces a file as a whole or leaves the old one as it was, and that
 * createNew() refuses a path that is already taken. Both calls return an empty optional on success
 * and a Failure otherwise, so EXPECT_FALSE on a call means that it worked. After a call the tests
 * read the file back and list the folder, to catch changed contents or leftover staging files.
 */
#include "MirelNotesCore/Platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

QByteArray readAll(const QString& path)
{
    // A file that cannot be opened and an empty file both give an empty array, so callers compare
    // with text that is not empty.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(AtomicFile, WritesAndReplacesWholeFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("note.md"));
    EXPECT_FALSE(AtomicFile::write(path, "first"));
    EXPECT_FALSE(AtomicFile::write(path, "second"));
    EXPECT_EQ(readAll(path), QByteArray("second"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("note.md")});
}

TEST(AtomicFile, AFailedWriteOutKeepsTheOldFileAndSaysWhy)
{
    // A file-size limit binds root too: the buffered bytes cannot be written out,
    // which commit() alone would not notice.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("note.md"));
    ASSERT_FALSE(AtomicFile::write(path, "old text"));
    // By default SIGXFSZ ends the process when a write passes the limit; ignored, the write fails
    // with an error instead.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit small = previous;
    // Only the soft limit is lowered, as a process may raise that again up to its hard limit. The
    // 4096 bytes written below are far over 64.
    small.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &small);
    const std::optional<AtomicFile::Failure> failure = AtomicFile::write(path, QByteArray(4096, 'x'));
    // Restored before the first assertion, which may leave the function early or need to write
    // output itself.
    setrlimit(RLIMIT_FSIZE, &previous);
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->code, QFileDevice::NoError);
    EXPECT_FALSE(failure->reason.isEmpty());
    EXPECT_EQ(readAll(path), QByteArray("old text"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("note.md")});
}

TEST(AtomicFile, AMissingFolderIsAFailure)
{
    QTemporaryDir dir;
    const std::optional<AtomicFile::Failure> failure =
        AtomicFile::write(dir.filePath(QStringLiteral("missing/note.md")), "text");
    ASSERT_TRUE(failure);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing/note.md"))));
}

// Nothing at the path, or whatever is there (a file, a folder, a link, even
// a dangling one) left untouched with no staged file behind.
TEST(AtomicFile, CreateNewWritesOnlyWhereNothingIs)
{
    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("fresh.md"));
    EXPECT_FALSE(AtomicFile::createNew(fresh, "new"));
    EXPECT_EQ(readAll(fresh), QByteArray("new"));

    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.md")));
    // target.md is never made, so this link points nowhere. An existence check that follows links
    // would take the path for free.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("target.md")), dir.filePath(QStringLiteral("dangling.md"))));
    ASSERT_TRUE(QFile::link(fresh, dir.filePath(QStringLiteral("link.md"))));
    for (const char* name : {"fresh.md", "folder.md", "dangling.md", "link.md"}) {
        const std::optional<AtomicFile::Failure> failure =
            AtomicFile::createNew(dir.filePath(QString::fromUtf8(name)), "replacement");
        ASSERT_TRUE(failure) << name;
        EXPECT_TRUE(failure->targetExists) << name;
        EXPECT_FALSE(failure->reason.isEmpty()) << name;
    }
    EXPECT_EQ(readAll(fresh), QByteArray("new"));
    // Shows that nothing was written through the dangling link.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("target.md"))));
    // The four entries are the file, the folder and the two links. QDir::System is needed for the
    // broken link to be listed, and QDir::Hidden would show a hidden staging file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(), 4);

    const std::optional<AtomicFile::Failure> missing =
        AtomicFile::createNew(dir.filePath(QStringLiteral("missing/note.md")), "text");
    ASSERT_TRUE(missing);
    // A missing parent folder is a failure too, but must not be mistaken for a name that is taken.
    EXPECT_FALSE(missing->targetExists);
}

} // namespace
