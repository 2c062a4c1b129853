/*
 * Checks how NavigatorTrackingStorage keeps tracked URLs and content hashes in two JSON files and
 * the auto-tracked set in the defaults. Scheduled writes wait for a delay or for flush(), while
 * the auto-tracked set is stored at once. On restore a file comes before the value under its
 * former defaults key, and entries that are not local file URLs are left out of the result. Most
 * tests prepare files or keys by hand, restore, flush and then compare the bytes on disk.
 */
#include "MirelNotesCore/Notes/NavigatorTrackingStorage.h"

#include "MirelNotesCore/Notes/FileNode.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "NotesTestFiles.h"
#include "Support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using NotesTest::readFile;
using NotesTest::writeFile;

class NavigatorTrackingStorageTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Initialized from `dir`, so it has to be declared after it.
    const QString folder = dir.path() + QStringLiteral("/NavigatorData");
    std::shared_ptr<UserDefaults> defaults = UserDefaults::suite(MirelTest::settings(),
                                                                 QStringLiteral("tracking.storage.test")).defaults;

    // With the default delay of an hour no timer fires during a test, so a file appears only
    // through flush(). Calling make() again over the same folder and defaults stands for the next
    // start.
    std::unique_ptr<NavigatorTrackingStorage> make(std::chrono::milliseconds delay = std::chrono::hours(1))
    {
        return std::make_unique<NavigatorTrackingStorage>(*defaults, folder, delay);
    }
    static QUrl url(const char* path) { return fileUrl(QString::fromUtf8(path)); }
};

TEST_F(NavigatorTrackingStorageTest, URLStringsAreFullyEncodedFileURLs)
{
    EXPECT_EQ(NavigatorTrackingStorage::urlString(url("/a b/é.md")), QStringLiteral("file:///a%20b/%C3%A9.md"));
    struct Case {
        const char* string;
        std::optional<QUrl> expected;
    };
    // Besides the plain round trip, dot segments are resolved: /a/../b/./c.md becomes /b/c.md.
    // Another scheme, a host, a relative path, a missing scheme and a broken percent escape each
    // give nullopt.
    const std::vector<Case> cases{
        {"file:///a%20b/%C3%A9.md", url("/a b/é.md")},
        {"file:///a/../b/./c.md", url("/b/c.md")},
        {"http://example.com/etc/passwd", std::nullopt},
        {"file://server/share/x.md", std::nullopt},
        {"file:relative.md", std::nullopt},
        {"/plain/path.md", std::nullopt},
        {"file:///bad%zzescape", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NavigatorTrackingStorage::trackedURL(QString::fromUtf8(c.string)), c.expected) << c.string;
}

TEST_F(NavigatorTrackingStorageTest, DecodersAcceptOnlyTheirShape)
{
    // JSON allows a slash to be written as \/, and files in that spelling must read the same as
    // those without it.
    EXPECT_EQ(NavigatorTrackingStorage::decodeURLList(R"(["file:\/\/\/a.md","file:///b.md"])"),
              (QStringList{"file:///a.md", "file:///b.md"}));
    EXPECT_EQ(NavigatorTrackingStorage::decodeURLList("[]"), QStringList());
    // One element of the wrong type refuses the whole list; nothing is salvaged from ["a", null].
    // The result is nullopt, not an empty list, so a caller can tell damage from emptiness.
    for (const char* bad : {"", "{}", "[1]", "[\"a\", null]", "[\"a\"", "\"a\""})
        EXPECT_EQ(NavigatorTrackingStorage::decodeURLList(bad), std::nullopt) << bad;
    EXPECT_EQ(NavigatorTrackingStorage::decodeHashes(R"({"file:\/\/\/a.md":"ab"})"),
              (QMap<QString, QString>{{"file:///a.md", "ab"}}));
    for (const char* bad : {"", "[]", R"({"a":1})", R"({"a":null})", "{"})
        EXPECT_EQ(NavigatorTrackingStorage::decodeHashes(bad), std::nullopt) << bad;
}

TEST_F(NavigatorTrackingStorageTest, ABurstWritesEachFileOnceWithTheLastState)
{
    const auto storage = make(std::chrono::milliseconds(100));
    QSet<QUrl> urls;
    for (int i = 0; i < 10; ++i) {
        urls.insert(url(QStringLiteral("/n%1.md").arg(i).toUtf8().constData()));
        // Every call hands over the complete set so far, so the last call alone is enough to
        // describe the final state.
        storage->scheduleURLsWrite(urls);
        storage->scheduleHashesWrite({{url("/n0.md"), QString::number(i)}});
    }
    // None of the twenty calls may have written straight away; the delay has to pass first.
    EXPECT_FALSE(QFileInfo::exists(storage->urlsFile()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(storage->hashesFile()); }, 10'000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(storage->urlsFile()); }, 10'000));
    storage->flush();
    // Ten URLs went in one by one, so a file with fewer would hold the state of an earlier call.
    // The hash below must likewise be the last one, 9.
    EXPECT_EQ(NavigatorTrackingStorage::decodeURLList(readFile(storage->urlsFile()))->size(), 10);
    EXPECT_EQ(readFile(storage->hashesFile()), QByteArray(R"({"file:///n0.md":"9"})"));
}

TEST_F(NavigatorTrackingStorageTest, FlushWritesThePendingFilesAtOnce)
{
    const auto storage = make();
    storage->scheduleURLsWrite({url("/a.md")});
    storage->flush();
    EXPECT_EQ(readFile(storage->urlsFile()), QByteArray(R"(["file:///a.md"])"));
    // Nothing was scheduled for the hashes, so flush() does not create their file.
    EXPECT_FALSE(QFileInfo::exists(storage->hashesFile()));
}

TEST_F(NavigatorTrackingStorageTest, RestoresFromTheFilesDroppingWhatIsNoFileURL)
{
    // Of the four entries two survive: the web address and the bare word are dropped, and b%20c.md
    // comes back as the path "/b c.md".
    writeFile(folder + QStringLiteral("/previewedURLs.json"),
              R"(["file:\/\/\/a.md","http://x/y","file:///b%20c.md","nonsense"])");
    writeFile(folder + QStringLiteral("/previewedHashes.json"), R"({"file:///a.md":"h1","ftp://x/y":"h2"})");
    const auto storage = make();
    EXPECT_EQ(storage->restoreURLs(), (QSet<QUrl>{url("/a.md"), url("/b c.md")}));
    EXPECT_EQ(storage->restoreHashes(), (QHash<QUrl, QString>{{url("/a.md"), "h1"}}));
}

TEST_F(NavigatorTrackingStorageTest, FormerKeysMoveIntoTheFilesOnce)
{
    defaults->set(NavigatorTrackingStorage::formerURLsKey, QByteArray(R"(["file:///a.md","junk"])"));
    defaults->set(NavigatorTrackingStorage::formerHashesKey, QByteArray(R"({"file:///a.md":"h"})"));
    const auto storage = make();
    EXPECT_EQ(storage->restoreURLs(), QSet<QUrl>{url("/a.md")});
    EXPECT_EQ(storage->restoreHashes(), (QHash<QUrl, QString>{{url("/a.md"), "h"}}));
    // The move into the files waits for the delay like other writes, so the keys and files are
    // checked after the flush.
    storage->flush();
    EXPECT_FALSE(defaults->object(NavigatorTrackingStorage::formerURLsKey).isValid());
    EXPECT_FALSE(defaults->object(NavigatorTrackingStorage::formerHashesKey).isValid());
    // All decoded strings are kept in the file, as decoded.
    EXPECT_EQ(readFile(storage->urlsFile()), QByteArray(R"(["file:///a.md","junk"])"));
    EXPECT_EQ(readFile(storage->hashesFile()), QByteArray(R"({"file:///a.md":"h"})"));
    // The keys are gone by now, so this second storage can have the URL only from the file.
    EXPECT_EQ(make()->restoreURLs(), QSet<QUrl>{url("/a.md")});
}

TEST_F(NavigatorTrackingStorageTest, TheFileWinsOverAFormerKeyWhichIsStillRetired)
{
    // The slashes are escaped here on purpose of the last check below: the storage writes them
    // plain, so the changed bytes show that the file was written again.
    writeFile(folder + QStringLiteral("/previewedURLs.json"), R"(["file:\/\/\/file.md"])");
    defaults->set(NavigatorTrackingStorage::formerURLsKey, QByteArray(R"(["file:///key.md"])"));
    const auto storage = make();
    EXPECT_EQ(storage->restoreURLs(), QSet<QUrl>{url("/file.md")});
    storage->flush();
    EXPECT_FALSE(defaults->object(NavigatorTrackingStorage::formerURLsKey).isValid());
    EXPECT_EQ(readFile(storage->urlsFile()), QByteArray(R"(["file:///file.md"])"));
}

TEST_F(NavigatorTrackingStorageTest, ACorruptFileRestoresNothingAndLeavesTheFormerKey)
{
    // Both files exist but do not decode: the list is not closed, and the hash is a number. A
    // damaged file still counts as the source, so the former keys are neither used nor removed.
    writeFile(folder + QStringLiteral("/previewedURLs.json"), "[\"file:///a.md\"");
    writeFile(folder + QStringLiteral("/previewedHashes.json"), "{\"a\": 3}");
    defaults->set(NavigatorTrackingStorage::formerURLsKey, QByteArray(R"(["file:///key.md"])"));
    defaults->set(NavigatorTrackingStorage::formerHashesKey, QByteArray(R"({"file:///key.md":"h"})"));
    const auto storage = make();
    EXPECT_TRUE(storage->restoreURLs().isEmpty());
    EXPECT_TRUE(storage->restoreHashes().isEmpty());
    EXPECT_TRUE(defaults->object(NavigatorTrackingStorage::formerURLsKey).isValid());
    EXPECT_TRUE(defaults->object(NavigatorTrackingStorage::formerHashesKey).isValid());
    // The next change writes the whole state over the corrupt file.
    storage->scheduleURLsWrite({url("/new.md")});
    storage->flush();
    EXPECT_EQ(make()->restoreURLs(), QSet<QUrl>{url("/new.md")});
}

TEST_F(NavigatorTrackingStorageTest, APipeInPlaceOfAFileFallsBackToTheFormerKeyWithoutBlocking)
{
    QDir().mkpath(folder);
    // Opening a pipe for reading normally blocks until someone opens it for writing, and nobody
    // does here; a plain read would hang the test. Unlike a damaged file, a pipe does let the
    // former key step in.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + QStringLiteral("/previewedURLs.json")).constData(), 0600), 0);
    defaults->set(NavigatorTrackingStorage::formerURLsKey, QByteArray(R"(["file:///key.md"])"));
    EXPECT_EQ(make()->restoreURLs(), QSet<QUrl>{url("/key.md")});
}

TEST_F(NavigatorTrackingStorageTest, AHugeFileIsReadOnlyUpToTheLimit)
{
    // Valid JSON as a whole, cut short by the limit.
    QByteArray bytes = R"(["file:///a.md")";
    // The file is 15 bytes of opening text, readLimit spaces and the closing bracket, so the
    // bracket lies beyond the limit. The part that is read is an unclosed list and restores
    // nothing.
    bytes.append(QByteArray(NavigatorTrackingStorage::readLimit, ' '));
    bytes.append(']');
    writeFile(folder + QStringLiteral("/previewedURLs.json"), bytes);
    bytes.clear();
    EXPECT_TRUE(make()->restoreURLs().isEmpty());
}

TEST_F(NavigatorTrackingStorageTest, AFormerKeyOfAnotherKindIsNoSource)
{
    // The text would decode, but it is stored as a string and the former key counts only as a byte
    // array. With no source there is nothing to move, hence no file after the flush.
    defaults->set(NavigatorTrackingStorage::formerURLsKey, QStringLiteral(R"(["file:///a.md"])"));
    const auto storage = make();
    EXPECT_TRUE(storage->restoreURLs().isEmpty());
    storage->flush();
    EXPECT_FALSE(QFileInfo::exists(storage->urlsFile()));
}

TEST_F(NavigatorTrackingStorageTest, AutoTrackedSetIsADataValueWrittenAtOnce)
{
    const auto storage = make();
    storage->writeAutoTracked({url("/a.md")});
    // Read without a flush although the delay is an hour, which shows that this set does not go
    // through the scheduled writes.
    EXPECT_EQ(defaults->object(NavigatorTrackingStorage::autoTrackedKey).toByteArray(),
              QByteArray(R"(["file:///a.md"])"));
    EXPECT_EQ(storage->restoreAutoTracked(), QSet<QUrl>{url("/a.md")});
    // Three ways to end up empty: a string in place of bytes, an object in place of a list, and a
    // proper list whose single entry is not a file URL.
    for (const QVariant& stored : {QVariant(QStringLiteral(R"(["file:///a.md"])")), QVariant(QByteArray("{}")),
                                   QVariant(QByteArray(R"(["http://x"])"))}) {
        defaults->set(NavigatorTrackingStorage::autoTrackedKey, stored);
        EXPECT_TRUE(storage->restoreAutoTracked().isEmpty()) << stored.toString().toStdString();
    }
}

} // namespace
