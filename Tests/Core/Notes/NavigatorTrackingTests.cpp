/*
 * Exercises the rules by which NavigatorTracking changes its tracked, changed and auto-tracked
 * sets, its hashes and the diff counts. The sets belong to the caller and are changed in place,
 * with a callback naming the set that changed. Each step is judged by three things: the contents
 * of the sets, the announcements, and which file or defaults key was written since the last look.
 * The helpers erase what they find, so calling them also resets the state for the next step.
 */
#include "MirelNotesCore/Notes/NavigatorTracking.h"

#include "MirelNotesCore/Notes/FileNode.h"
#include "MirelNotesCore/Platform/ContentHash.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "NotesTestFiles.h"
#include "Support/TestEnvironment.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QUrl url(const QString& path)
{
    return fileUrl(path);
}

// A tracker over its own sets, folder and defaults, with writes that wait for flush().
class NavigatorTrackingTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::shared_ptr<UserDefaults> defaults = UserDefaults::suite(MirelTest::settings(),
                                                                 QStringLiteral("tracking.test")).defaults;
    // Declared before `tracking`, which works on these very objects and may fill them while it is
    // being constructed.
    QSet<QUrl> previewed, changed, autoTracked;
    QHash<QUrl, int> diffCounts;
    QList<TrackedSet> announced;
    NavigatorTracking tracking{TrackedSets{previewed, changed, autoTracked, diffCounts}, *defaults,
                               [this](TrackedSet set) { announced.append(set); }, dir.path(), std::chrono::hours(1)};
    const QUrl a = url(QStringLiteral("/a.md"));
    const QUrl b = url(QStringLiteral("/b.md"));

    // Which files the pending writes wrote, and clears them for the next step.
    QStringList flushedFiles()
    {
        tracking.storage().flush();
        QStringList written;
        // The URL file is looked at first, so an expected list with both names has them in this
        // order.
        for (const QString& path : {tracking.storage().urlsFile(), tracking.storage().hashesFile()}) {
            // Removal succeeds only if the file exists, and it exists only if it was written since
            // the last call.
            if (QFile::remove(path))
                written.append(QFileInfo(path).fileName());
        }
        return written;
    }
    // Needs no flush, as this key is written at once. A stored empty set counts as written too,
    // which is how a cleared mark shows up.
    bool autoTrackedKeyWritten()
    {
        const bool written = defaults->object(NavigatorTrackingStorage::autoTrackedKey).isValid();
        defaults->remove(NavigatorTrackingStorage::autoTrackedKey);
        return written;
    }
};

TEST_F(NavigatorTrackingTest, TrackingAddsOnceAndWritesTheURLs)
{
    tracking.notePreviewedURL(a);
    EXPECT_EQ(previewed, QSet<QUrl>{a});
    EXPECT_EQ(announced, QList<TrackedSet>{TrackedSet::previewed});
    EXPECT_EQ(flushedFiles(), QStringList{"previewedURLs.json"});
    // Tracking the same file again neither announces nor writes anything.
    tracking.notePreviewedURL(a);
    EXPECT_EQ(announced.size(), 1);
    EXPECT_TRUE(flushedFiles().isEmpty());
}

TEST_F(NavigatorTrackingTest, RecordingTheShownTextClearsMarksAndRewritesOnlyWhatChanged)
{
    tracking.autoTrackNewURL(a);
    EXPECT_EQ(changed, QSet<QUrl>{a});
    EXPECT_EQ(autoTracked, QSet<QUrl>{a});
    EXPECT_TRUE(autoTrackedKeyWritten());
    EXPECT_EQ(flushedFiles(), QStringList{"previewedURLs.json"});

    tracking.recordPreviewedContent(a, QStringLiteral("text"));
    EXPECT_EQ(tracking.previewedHashes().value(a), ContentHash::sha256(QStringLiteral("text")));
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_TRUE(autoTracked.isEmpty());
    // The set is empty now, and that emptiness has to be stored, or the mark would return at the
    // next start.
    EXPECT_TRUE(autoTrackedKeyWritten());
    // The file was tracked already, so its URL list stays as it is and just the hash is new.
    EXPECT_EQ(flushedFiles(), QStringList{"previewedHashes.json"});

    // This file was not tracked before, so recording its text also adds it and both files are
    // written. It had no auto-tracked mark, so that key is left alone.
    tracking.recordPreviewedContent(b, QStringLiteral("other"));
    EXPECT_EQ(previewed, (QSet<QUrl>{a, b}));
    EXPECT_FALSE(autoTrackedKeyWritten());
    EXPECT_EQ(flushedFiles(), (QStringList{"previewedURLs.json", "previewedHashes.json"}));
}

TEST_F(NavigatorTrackingTest, UntrackingForgetsEverywhereAndWritesBothFilesAlways)
{
    tracking.autoTrackNewURL(a);
    tracking.recordPreviewedContent(b, QStringLiteral("x"));
    tracking.markPreviewChanged(b);
    diffCounts.insert(b, 4);
    // The results of these two calls are ignored: they clear the traces of the preparation.
    autoTrackedKeyWritten();
    flushedFiles();

    tracking.untrackURL(b);
    EXPECT_EQ(previewed, QSet<QUrl>{a});
    EXPECT_FALSE(tracking.previewedHashes().contains(b));
    EXPECT_EQ(changed, QSet<QUrl>{a});
    EXPECT_TRUE(diffCounts.isEmpty());
    EXPECT_FALSE(autoTrackedKeyWritten());
    EXPECT_EQ(flushedFiles(), (QStringList{"previewedURLs.json", "previewedHashes.json"}));

    // Even for a file that was never tracked both files are written, unlike the auto-tracked key,
    // which is written only if the set changes.
    tracking.untrackURL(url(QStringLiteral("/never.md")));
    EXPECT_EQ(flushedFiles(), (QStringList{"previewedURLs.json", "previewedHashes.json"}));
    tracking.untrackURL(a);
    EXPECT_TRUE(autoTracked.isEmpty());
    EXPECT_TRUE(autoTrackedKeyWritten());
}

TEST_F(NavigatorTrackingTest, BatchTrackingMarksChangedButNotNew)
{
    tracking.notePreviewedURL(a);
    flushedFiles();
    announced.clear();
    tracking.batchAutoTrackURLs({});
    tracking.batchAutoTrackURLs({a});
    EXPECT_TRUE(announced.isEmpty());
    EXPECT_TRUE(flushedFiles().isEmpty());

    // One known file and a new one given twice: only b is added and marked as changed, and it does
    // not enter the auto-tracked set as it would through autoTrackNewURL().
    tracking.batchAutoTrackURLs({a, b, b});
    EXPECT_EQ(previewed, (QSet<QUrl>{a, b}));
    EXPECT_EQ(changed, QSet<QUrl>{b});
    EXPECT_TRUE(autoTracked.isEmpty());
    EXPECT_FALSE(autoTrackedKeyWritten());
    EXPECT_EQ(flushedFiles(), QStringList{"previewedURLs.json"});
}

TEST_F(NavigatorTrackingTest, AutoTrackingATrackedFileDoesNothing)
{
    tracking.notePreviewedURL(a);
    flushedFiles();
    tracking.autoTrackNewURL(a);
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_TRUE(autoTracked.isEmpty());
    EXPECT_FALSE(autoTrackedKeyWritten());
    EXPECT_TRUE(flushedFiles().isEmpty());
}

TEST_F(NavigatorTrackingTest, MarkingChangedWritesNothing)
{
    // A file can be marked as changed without being tracked; the mark lives in memory only.
    tracking.markPreviewChanged(a);
    EXPECT_EQ(changed, QSet<QUrl>{a});
    EXPECT_TRUE(previewed.isEmpty());
    EXPECT_TRUE(flushedFiles().isEmpty());
}

TEST_F(NavigatorTrackingTest, TheTrackedSetIsCappedByDroppingTheFirstPaths)
{
    QList<QUrl> many;
    // Padding to five digits makes the order of the paths equal to the order of the numbers, so
    // /m/00000.md is the first to be dropped.
    for (int i = 0; i < NavigatorTracking::maxTracked; ++i)
        many.append(url(QStringLiteral("/m/%1.md").arg(i, 5, 10, QLatin1Char('0'))));
    tracking.batchAutoTrackURLs(many); // the batch form does not trim
    tracking.notePreviewedURL(url(QStringLiteral("/m/00000.md")));
    EXPECT_EQ(previewed.size(), 5000); // exactly at the cap: nothing dropped

    // This makes 5001 entries, one too many, and the first path in order goes while the new one,
    // sorting last, stays.
    tracking.notePreviewedURL(url(QStringLiteral("/z.md")));
    EXPECT_EQ(previewed.size(), 5000);
    EXPECT_FALSE(previewed.contains(url(QStringLiteral("/m/00000.md"))));
    EXPECT_TRUE(previewed.contains(url(QStringLiteral("/z.md"))));

    tracking.recordPreviewedContent(url(QStringLiteral("/a.md")), QStringLiteral("x")); // sorts first: dropped again
    EXPECT_EQ(previewed.size(), 5000);
    EXPECT_FALSE(previewed.contains(url(QStringLiteral("/a.md"))));
    // The cap applies to the set of URLs; the hash recorded in the same call is kept although its
    // URL was dropped.
    EXPECT_TRUE(tracking.previewedHashes().contains(url(QStringLiteral("/a.md"))));
}

TEST_F(NavigatorTrackingTest, ConstructionRestoresTheStoredState)
{
    tracking.recordPreviewedContent(a, QStringLiteral("x"));
    tracking.autoTrackNewURL(b);
    // The writes would otherwise wait an hour, and the second tracker below would find no files.
    tracking.storage().flush();
    QSet<QUrl> previewed2, changed2, autoTracked2;
    QHash<QUrl, int> counts2;
    const NavigatorTracking restored(TrackedSets{previewed2, changed2, autoTracked2, counts2}, *defaults,
                                     [](TrackedSet) {}, dir.path());
    EXPECT_EQ(previewed2, (QSet<QUrl>{a, b}));
    EXPECT_EQ(autoTracked2, QSet<QUrl>{b});
    // The mark that autoTrackNewURL() set on b is not stored, so after a restart b is tracked and
    // auto-tracked but not changed.
    EXPECT_TRUE(changed2.isEmpty());
    EXPECT_EQ(restored.previewedHashes(), tracking.previewedHashes());
}

} // namespace
