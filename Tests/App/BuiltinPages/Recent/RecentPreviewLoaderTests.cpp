/*
 * Checks that a preview load reports only the note asked for last. The gate replaces file reading
 * with a table of texts and can hold one path's read open, so a test chooses which of two reads
 * ends first. A signal spy then counts what was reported.
 */
#include "MirelNotes/BuiltinPages/Recent/RecentPreviewLoader.h"

#include "RecentReadGate.h"

#include "Support/Settle.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(RecentPreviewLoader, AStaleLoadIsDropped)
{
    auto gate = std::make_shared<RecentReadGate>();
    gate->texts.insert(QStringLiteral("/notes/a.md"), QStringLiteral("old note"));
    gate->texts.insert(QStringLiteral("/notes/b.md"), QStringLiteral("new note"));
    gate->heldPath = QStringLiteral("/notes/a.md");
    RecentPreviewLoader loader(RecentReadGate::reader(gate));
    QSignalSpy loaded(&loader, &RecentPreviewLoader::loaded);
    loader.load(QUrl::fromLocalFile(QStringLiteral("/notes/a.md")));
    // The first read must have begun; otherwise the second load could replace it before there was
    // anything stale to drop.
    ASSERT_TRUE(QTest::qWaitFor([&gate] { return gate->entered.tryAcquire(); }, 5000));
    loader.load(QUrl::fromLocalFile(QStringLiteral("/notes/b.md")));
    ASSERT_TRUE(loaded.wait(5000));
    gate->release.release();
    MirelTest::settle({.turns = 5, .waitForWorkers = true});
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(loaded[0].at(0).toUrl(), QUrl::fromLocalFile(QStringLiteral("/notes/b.md")));
    EXPECT_EQ(loaded[0].at(1).toString(), QStringLiteral("new note"));
}

TEST(RecentPreviewLoader, AnUnreadableFileGivesTheEmptyTextAndCancelDrops)
{
    auto gate = std::make_shared<RecentReadGate>();
    RecentPreviewLoader loader(RecentReadGate::reader(gate));
    QSignalSpy loaded(&loader, &RecentPreviewLoader::loaded);
    loader.load(QUrl::fromLocalFile(QStringLiteral("/notes/missing.md")));
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_TRUE(loaded[0].at(1).toString().isEmpty());

    loader.load(QUrl::fromLocalFile(QStringLiteral("/notes/missing.md")));
    // Cancelled right after the request, so the count stays at the one report of the load before.
    loader.cancel();
    MirelTest::settle({.turns = 5, .waitForWorkers = true});
    EXPECT_EQ(loaded.size(), 1);
}

} // namespace
