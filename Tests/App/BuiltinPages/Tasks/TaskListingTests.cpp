/*
 * Drives a TaskListing as a page would: requests go in, and results come back through its listed
 * signal while the event loop runs. Each case gathers the announcements of a new listing in order
 * and compares the last with rows built separately from the same documents by the list rules. When
 * two are expected, the first must be a proper prefix of those rows.
 */
#include "App/BuiltinPages/Tasks/TaskRowsByListRules.h"

#include "MirelNotes/BuiltinPages/Tasks/TaskListing.h"

#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Notes of four task lines each, one in three checked.
QHash<QUrl, MarkdownDocument> listingDocuments(int notes)
{
    QHash<QUrl, MarkdownDocument> documents;
    for (int note = 0; note < notes; ++note) {
        QString text = QStringLiteral("# Note %1\n\n").arg(note);
        // The texts run 0, 7, 4, 1 within a note, so file order is not text order, and notes 0 and
        // 12 share all their texts. Note 0 has tasks 0 and 3 checked, note 1 task 2, note 2 task
        // 1.
        for (int task = 0; task < 4; ++task)
            text += QStringLiteral("- [%1] step %2 of plan %3\n")
                        .arg(QChar((note + task) % 3 == 0 ? u'x' : u' '))
                        .arg(task * 7 % 10)
                        .arg(note % 12);
        const QUrl url = QUrl::fromLocalFile(QStringLiteral("/vault/area%1/note%2.md").arg(note % 3).arg(note));
        documents.insert(url, MarkdownDocument::fromText(url, text, QDateTime()));
    }
    return documents;
}

// A list longer than the leading rows is announced twice, its leading rows
// and then the whole list going on from them; a shorter one once, whole. A
// request replaced by a newer one before it ends announces nothing.
TEST(TaskListingTest, ALongListComesAsItsLeadingRowsThenTheWholeGoingOnFromThem)
{
    const struct {
        const char* name;
        int notes;
        bool groupByFile;
        bool replacesAnother;
        int announcements;
    } cases[] = {
        {"long, grouped", 400, true, false, 2},
        {"long, flat", 400, false, false, 2},
        {"long, after a request it replaces", 400, true, true, 2},
        {"short", 10, true, false, 1},
        {"short, after a request it replaces", 10, false, true, 1},
    };
    for (const auto& c : cases) {
        const QHash<QUrl, MarkdownDocument> documents = listingDocuments(c.notes);
        TaskListing listing;
        std::vector<TaskListing::Result> announced;
        QObject::connect(&listing, &TaskListing::listed,
                         [&announced](const TaskListing::Result& result) { announced.push_back(result); });
        // Differs from the next request in both filter and grouping, so its rows could not pass
        // for the expected ones.
        if (c.replacesAnother)
            listing.request({documents, std::nullopt, {true, QString()}, !c.groupByFile});
        listing.request({documents, std::nullopt, {}, c.groupByFile});
        // Stops the test on a timeout, as front() and back() below need a filled vector.
        ASSERT_TRUE(QTest::qWaitFor([&] { return int(announced.size()) == c.announcements; })) << c.name;

        const QList<TaskItem> all = TaskList::allTasks(documents, std::nullopt);
        const QList<TaskRow> expected = rowsByListRules(TaskList::filteredTasks(all, {}), c.groupByFile);
        const TaskListing::Result& whole = announced.back();
        EXPECT_EQ(rowsOf(whole.rows), expected) << c.name;
        EXPECT_EQ(whole.continuesShown, c.announcements == 2) << c.name;
        // Counts tasks, not rows: 400 grouped notes give 1600 here but 2400 rows, with their
        // headers and closing lines.
        EXPECT_EQ(whole.total, all.size()) << c.name;
        EXPECT_EQ(whole.done, TaskList::doneCount(all)) << c.name;
        if (c.announcements == 2) {
            const TaskListing::Result& leading = announced.front();
            const QList<TaskRow> leadingRows = rowsOf(leading.rows);
            EXPECT_FALSE(leading.continuesShown) << c.name;
            EXPECT_LT(leadingRows.size(), expected.size()) << c.name;
            // The size check above doesn't end the test, so min keeps first() within the list.
            EXPECT_EQ(leadingRows, expected.first(std::min(leadingRows.size(), expected.size()))) << c.name;
            // The counts already cover every task, though the leading rows leave some out.
            EXPECT_EQ(leading.total, whole.total) << c.name;
            EXPECT_EQ(leading.done, whole.done) << c.name;
        }
    }
}

} // namespace
