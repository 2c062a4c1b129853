/*
 * Checks how the row model gets from one list of rows to the next. Rows are matched by URL:
 * setRows removes, inserts and reorders them without a reset, so persistent indexes stay on their
 * rows, while replaceRows does reset. Lists are written as strings with one letter for each URL,
 * so a case reads as a before and an after.
 */
#include "MirelNotes/Sidebar/SidebarRowModel.h"

#include <QPersistentModelIndex>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

QUrl urlOf(QChar name)
{
    return QUrl::fromLocalFile(QStringLiteral("/vault/") + name + QStringLiteral(".md"));
}

// One row per letter, named after it with the suffix.
QList<SidebarRow> rowsOf(const QString& letters, const QString& suffix = QString())
{
    QList<SidebarRow> rows;
    for (QChar letter : letters)
        rows.append(SidebarRow::file(TreeItem{FileNode{urlOf(letter), letter + suffix, false, {}, {}}, 0}));
    return rows;
}

QString lettersOf(const SidebarRowModel& model)
{
    QString letters;
    // Only the first character of the name is taken, so a suffix given to rowsOf does not affect
    // the comparison.
    for (const SidebarRow& row : model.rows())
        letters.append(row.item.node.name.front());
    return letters;
}

struct DiffCase {
    const char* before;
    const char* after;
    int removals;   // runs removed
    int insertions; // runs inserted
    // True when the rows present in both lists change their order among themselves; exactly one
    // layout change is then expected.
    bool reordered;
};

class SidebarRowModelDiffTest : public ::testing::TestWithParam<DiffCase> {};

TEST_P(SidebarRowModelDiffTest, RowsChangeByURLWithoutAReset)
{
    const DiffCase& c = GetParam();
    SidebarRowModel model;
    model.setRows(rowsOf(QString::fromLatin1(c.before)));
    // The spies are attached after the first fill, so only the second setRows is counted.
    QSignalSpy resets(&model, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);

    // The suffix changes each name but no URL, so a kept row that still held its old values would
    // be found below.
    model.setRows(rowsOf(QString::fromLatin1(c.after), QStringLiteral("'")));

    EXPECT_EQ(lettersOf(model), QString::fromLatin1(c.after));
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(removed.count(), c.removals);
    EXPECT_EQ(inserted.count(), c.insertions);
    EXPECT_EQ(layouts.count(), c.reordered ? 1 : 0);
    for (int i = 0; i < model.rowCount(); ++i) {
        // The lookup by URL has to agree with the position of every row after the change.
        EXPECT_EQ(model.rowOf(model.row(i).url()), i);
        EXPECT_TRUE(model.row(i).item.node.name.endsWith(QLatin1Char('\''))) << "kept rows take the new values";
    }
}

// Neighbouring rows count as one run: "ad" to "abcd" inserts b and c together. In the last case a
// and c are removed as two runs, the remaining b and d swap in one layout change, and x and q come
// in at opposite ends as two insertions.
INSTANTIATE_TEST_SUITE_P(Cases, SidebarRowModelDiffTest,
                         ::testing::Values(DiffCase{"abcd", "abcd", 0, 0, false},
                                           DiffCase{"", "abc", 0, 1, false},
                                           DiffCase{"abc", "", 1, 0, false},
                                           DiffCase{"ad", "abcd", 0, 1, false},     // a folder opened
                                           DiffCase{"abcdef", "aef", 1, 0, false},  // a folder closed
                                           DiffCase{"abcdef", "bdf", 3, 0, false},  // scattered removals
                                           DiffCase{"abc", "xaybzc", 0, 3, false},  // scattered insertions
                                           DiffCase{"abcd", "acdb", 0, 0, true},    // a renamed note sorts later
                                           DiffCase{"abcd", "dcba", 0, 0, true},    // the sort order flipped
                                           DiffCase{"abcd", "xdbq", 2, 2, true}));  // all at once

TEST(SidebarRowModelTest, APersistentIndexStaysOnItsRowThroughMovesInsertsAndRemovals)
{
    SidebarRowModel model;
    model.setRows(rowsOf(QStringLiteral("abcde")));
    const QPersistentModelIndex c(model.index(2));
    const QPersistentModelIndex a(model.index(0));
    // Row a goes, x comes in at the front and e moves ahead of c. That puts c at row 2, where it
    // began, so its URL is checked as well as its number.
    model.setRows(rowsOf(QStringLiteral("xecbd")));
    ASSERT_TRUE(c.isValid());
    EXPECT_EQ(c.row(), 2);
    EXPECT_EQ(model.row(c.row()).url(), urlOf(QLatin1Char('c')));
    EXPECT_FALSE(a.isValid()) << "the removed row's index goes";
}

TEST(SidebarRowModelTest, ItSaysWhenAKeptRowReadsDifferently)
{
    SidebarRowModel model;
    model.setRows(rowsOf(QStringLiteral("abc")));
    EXPECT_FALSE(model.setRows(rowsOf(QStringLiteral("abc"))));
    // Here a is replaced by x, while b and c keep their values, so the answer is still false.
    EXPECT_FALSE(model.setRows(rowsOf(QStringLiteral("xbc")))) << "new and removed rows lay out by themselves";
    EXPECT_TRUE(model.setRows(rowsOf(QStringLiteral("xbc"), QStringLiteral(" renamed"))));
    QList<SidebarRow> deeper = rowsOf(QStringLiteral("xbc"), QStringLiteral(" renamed"));
    // A changed depth counts as reading differently, even though the name stays the same.
    deeper[1].item.depth = 2;
    EXPECT_TRUE(model.setRows(deeper));
}

TEST(SidebarRowModelTest, ARepeatedURLKeepsItsFirstRowAndAReplaceResets)
{
    SidebarRowModel model;
    // The second a is dropped, which leaves three rows.
    model.setRows(rowsOf(QStringLiteral("abca")));
    EXPECT_EQ(lettersOf(model), QStringLiteral("abc"));
    QSignalSpy resets(&model, &QAbstractItemModel::modelAboutToBeReset);
    model.replaceRows(rowsOf(QStringLiteral("zz")));
    EXPECT_EQ(resets.count(), 1);
    // The repeated z is dropped here too, so a replacement follows the same rule.
    EXPECT_EQ(lettersOf(model), QStringLiteral("z"));
    // A URL that is no longer in the model gives -1.
    EXPECT_EQ(model.rowOf(urlOf(QLatin1Char('a'))), -1);
}

} // namespace
