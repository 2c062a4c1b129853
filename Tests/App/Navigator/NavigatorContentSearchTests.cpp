/*
 * Checks the content search of notes against real files in a temporary folder, in two ways. The
 * static search is called directly with a text, a list of URLs and a callback that says whether
 * the result is still wanted. The scheduled search runs after a delay and reports through a
 * callback, so those checks wait for the event loop and the workers before they count reports.
 */
#include "MirelNotes/Navigator/NavigatorContentSearch.h"
#include "Support/Settle.h"
#include "Support/TestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

class NavigatorContentSearchTest : public testing::Test {
protected:
    // Writes the file and returns its URL; the QFile closes on return, so the bytes are written
    // out before a search reads them.
    QUrl put(const QString& name, const QByteArray& bytes)
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return QUrl::fromLocalFile(dir.filePath(name));
    }
    static QStringList namesOf(const QSet<QUrl>& urls)
    {
        // A QSet has no fixed order, so the names are sorted to compare with a list.
        QStringList names;
        for (const QUrl& url : urls)
            names.append(url.fileName());
        names.sort();
        return names;
    }

    QTemporaryDir dir;
};

TEST_F(NavigatorContentSearchTest, MatchesReadableMarkdownTextInAnyLetterCase)
{
    // Two of the seven match: the suffix counts in either case, but .txt and .markdown do not. The
    // bytes ff fe are never valid UTF-8, and gone.md is never written.
    const QList<QUrl> urls = {put("plain.md", "The Harbour opens"),        put("caps.MD", "HARBOUR"),
                              put("other.txt", "harbour"),                 put("markdown.markdown", "harbour"),
                              put("broken.md", "harbour \xff\xfe bytes"),  put("without.md", "nothing here"),
                              QUrl::fromLocalFile(dir.filePath("gone.md"))};
    EXPECT_EQ(namesOf(NavigatorContentSearch::search("harbour", urls, [] { return true; })),
              (QStringList{"caps.MD", "plain.md"}));
    EXPECT_TRUE(NavigatorContentSearch::search("harbour", urls, [] { return false; }).isEmpty())
        << "a search no longer wanted stops before the next file";
}

TEST_F(NavigatorContentSearchTest, OnlyTheLatestSearchLands)
{
    const QList<QUrl> urls = {put("a.md", "apple"), put("b.md", "banana")};
    QList<QSet<QUrl>> reports;
    NavigatorContentSearch search([&reports](QSet<QUrl> matches) { reports.append(matches); });
    search.setDelay(20ms);
    search.schedule(QStringLiteral("APPLE"), urls);
    // No event loop runs between the two calls, so this one replaces the first before its delay
    // can end.
    search.schedule(QStringLiteral("banana"), urls);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.size() == 1; }, 3000)) << "waited for reports.size()";
    // Three times the delay, so that a second report would have time to arrive and be counted.
    QTest::qWait(60);
    MirelTest::settle({.waitForWorkers = true});
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(namesOf(reports.constFirst()), QStringList{"b.md"});

    search.schedule(QStringLiteral("apple"), urls);
    search.cancel();
    QTest::qWait(60);
    MirelTest::settle({.waitForWorkers = true});
    EXPECT_EQ(reports.size(), 1) << "a cancelled search reports nothing";
}

TEST_F(NavigatorContentSearchTest, AnUnreadableNoteIsLeftOutAndTheSearchGoesOn)
{
    // Root can read a file whatever its permission bits say, so the locked note would match there.
    if (MirelTest::rerunUnprivileged())
        return;
    const QUrl locked = put("locked.md", "harbour");
    const QUrl after = put("after.md", "harbour");
    QFile::setPermissions(locked.toLocalFile(), QFileDevice::Permissions());
    // The locked note comes first, so finding the second shows that the search went on past it.
    const QSet<QUrl> matches = NavigatorContentSearch::search("harbour", {locked, after}, [] { return true; });
    QFile::setPermissions(locked.toLocalFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(namesOf(matches), QStringList{"after.md"});
}

} // namespace
