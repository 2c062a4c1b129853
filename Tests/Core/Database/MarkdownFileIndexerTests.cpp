#include "MirelNotesCore/Database/MarkdownFileIndexer.h"
#include "MirelNotesCore/Notes/FileNode.h"

#include "MirelNotesCore/Platform/LogStore.h"

#include "Support/LinkSwapper.h"
#include "Support/TempVault.h"
#include "Support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThreadPool>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using namespace std::chrono_literals;

void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

qint64 changedNs(const QString& path)
{
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return qint64(status.st_ctim.tv_sec) * 1'000'000'000 + status.st_ctim.tv_nsec;
}

timespec modified(const QString& path)
{
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_mtim;
}

// To the nanosecond, as the stamp compares it.
void setModified(const QString& path, timespec time)
{
    const timespec times[2] = {time, time};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// The file system stamps times at its clock's tick, a few milliseconds: a
// change made within the tick of the last walk would keep the file's stamp.
// Waits, touching a probe, until the clock has moved past the file's time.
void waitForNextFileSystemTick(const QString& path)
{
    const QString probe = QFileInfo(path).path() + QStringLiteral("/.probe");
    const QDeadlineTimer deadline(2000);
    do
        write(probe, "p");
    while (changedNs(probe) <= changedNs(path) && !deadline.hasExpired());
    QFile::remove(probe);
}

struct ReuseCase {
    const char* name;
    std::function<void(const TempVault&)> change;
    qsizetype filesRead;
};

// Whatever changed, a walk that reuses the last walk's records gives what a
// walk from scratch gives, and reads only the files that changed.
TEST(MarkdownFileIndexerTest, AWalkReusesOnlyTheRecordsOfUnchangedFiles)
{
    const QString a = QStringLiteral("a.md");
    const std::vector<ReuseCase> cases{
        {"nothing", [](const TempVault&) {}, 0},
        {"in place, same size, date put back",
         [a](const TempVault& vault) {
             const timespec date = modified(vault.path(a));
             waitForNextFileSystemTick(vault.path(a));
             write(vault.path(a), "# ALPHA");
             setModified(vault.path(a), date);
         },
         1},
        {"replaced by another file of the same size and date",
         [a](const TempVault& vault) {
             const QString other = vault.path(QStringLiteral("other.tmp"));
             write(other, "# Other");
             setModified(other, modified(vault.path(a)));
             ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(vault.path(a)).constData()), 0);
         },
         1},
        {"deleted", [a](const TempVault& vault) { QFile::remove(vault.path(a)); }, 0},
        {"added", [](const TempVault& vault) { write(vault.path(QStringLiteral("sub/new.md")), "new"); }, 1},
    };
    QThreadPool pool;
    for (const ReuseCase& c : cases) {
        TempVault vault;
        write(vault.path(a), "# Alpha");
        write(vault.path(QStringLiteral("sub/b.md")), "- [ ] beta");
        const MarkdownFileIndexer::RootIndex first = MarkdownFileIndexer::indexRoot(vault.root(), pool, {}, nullptr, 0ns);
        ASSERT_EQ(first.filesRead, 2) << c.name;
        ASSERT_EQ(first.readFiles.size(), 2) << c.name;
        ASSERT_NO_FATAL_FAILURE(c.change(vault)) << c.name;

        const MarkdownFileIndexer::RootIndex again =
            MarkdownFileIndexer::indexRoot(vault.root(), pool, first, nullptr, 0ns);
        EXPECT_EQ(again.filesRead, c.filesRead) << c.name;
        EXPECT_EQ(again.documents, MarkdownFileIndexer::indexRoot(vault.root(), pool).documents) << c.name;
    }
}

TEST(MarkdownFileIndexerTest, FilesChangedWithinTheSettleTimeAreNotOfferedForReuse)
{
    TempVault vault;
    write(vault.path(QStringLiteral("a.md")), "a");
    QThreadPool pool;
    const MarkdownFileIndexer::RootIndex index = MarkdownFileIndexer::indexRoot(vault.root(), pool);
    EXPECT_EQ(index.documents.size(), 1);
    EXPECT_TRUE(index.readFiles.isEmpty());
    EXPECT_EQ(MarkdownFileIndexer::indexRoot(vault.root(), pool, index).filesRead, 1);
}

} // namespace

namespace {

// Files and folders a walk leaves out are each logged once, however often the
// root is walked again (every rescan meets them).
TEST(MarkdownFileIndexerTest, WhatIsLeftOutIsLoggedOnce)
{
    if (MirelTest::rerunUnprivileged()) // root reads every file and folder
        return;
    TempVault vault;
    write(vault.path(QStringLiteral("good.md")), "# Good\n");
    write(vault.path(QStringLiteral("zeroed.md")), QByteArray(1024, '\0'));
    write(vault.path(QStringLiteral("locked.md")), "# Locked\n");
    write(vault.path(QStringLiteral("shut/inside.md")), "# Inside\n");
    ASSERT_EQ(::chmod(QFile::encodeName(vault.path(QStringLiteral("locked.md"))).constData(), 0), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(vault.path(QStringLiteral("shut"))).constData(), 0), 0);
    LogStore::shared().clear();

    QThreadPool pool;
    for (int walk = 0; walk < 2; ++walk) {
        const MarkdownFileIndexer::RootIndex index = MarkdownFileIndexer::indexRoot(vault.root(), pool);
        EXPECT_EQ(index.documents.keys(), QList<QUrl>{fileUrl(vault.path(QStringLiteral("good.md")))});
    }

    QCoreApplication::processEvents(); // the walks' threads post their lines here
    const QList<LogEntry> entries = LogStore::shared().entries();
    for (const char* name : {"zeroed.md", "locked.md", "shut"}) {
        const QString path = vault.path(QString::fromUtf8(name));
        const auto lines = std::count_if(entries.cbegin(), entries.cend(), [&path](const LogEntry& entry) {
            return entry.message.contains(path);
        });
        EXPECT_EQ(lines, 1) << name;
    }
    ::chmod(QFile::encodeName(vault.path(QStringLiteral("shut"))).constData(), 0700);
}

// Another program swaps a note's link between a note inside the root and a
// file outside while the root is walked again and again: a walk checks the
// link, then reads through it, and must never take in the outside text.
TEST(MarkdownFileIndexerTest, ALinkSwappedDuringAWalkNeverBringsInOutsideText)
{
    TempVault vault;
    TempVault outside;
    write(vault.path(QStringLiteral("inside.md")), "inside words\n");
    write(outside.path(QStringLiteral("secret.md")), "OUTSIDE-SECRET\n");
    const QUrl swapped = fileUrl(vault.path(QStringLiteral("swap.md")));
    QThreadPool pool;
    int walks = 0;
    int readInside = 0;
    int leaked = 0;
    {
        const LinkSwapper swapper(swapped.toLocalFile(), vault.path(QStringLiteral("inside.md")),
                                  outside.path(QStringLiteral("secret.md")));
        const QDeadlineTimer deadline(2000);
        for (; walks < 3000 && !deadline.hasExpired(); ++walks) {
            const MarkdownFileIndexer::RootIndex index = MarkdownFileIndexer::indexRoot(vault.root(), pool);
            const auto found = index.documents.constFind(swapped);
            if (found == index.documents.cend())
                continue;
            leaked += found->body.text().contains(u"OUTSIDE");
            readInside += found->body.text().contains(u"inside words");
        }
    }
    EXPECT_EQ(leaked, 0) << "of " << walks << " walks";
    EXPECT_GT(readInside, 0) << "of " << walks << " walks"; // a link that stays inside is still read
}

} // namespace
