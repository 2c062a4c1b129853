/*
 * Shows a diff list in a real window and checks what a user sees of it: the counts of changes
 * above and below the viewport, the pills that jump to them, the delayed first scroll and the
 * texts of special rows. Rows are built from a string with one character per row, and the fixture
 * puts them in a new view, waits for the window and lets it settle. Tests then scroll or click,
 * settle again and read the view's state.
 */
#include "MirelNotes/HistoryPanels/DiffListModel.h"
#include "MirelNotes/HistoryPanels/FloatingPill.h"
#include "MirelNotes/HistoryPanels/DiffContentView.h"
#include "Support/Settle.h"

#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Rows of one kind each: '+' added, '-' removed, '~' a separator hiding 9
// lines, anything else context.
std::vector<DiffEntry> diffRowsOf(const QString& kinds)
{
    std::vector<DiffEntry> rows;
    // Goes up for every row, separators included, so the row at index i reads "row i+1" whatever
    // its kind.
    qint64 line = 0;
    for (QChar k : kinds) {
        DiffEntry entry;
        ++line;
        if (k == QLatin1Char('+')) {
            entry.kind = DiffEntry::Kind::added;
            entry.newLine = line;
        } else if (k == QLatin1Char('-')) {
            entry.kind = DiffEntry::Kind::removed;
            entry.oldLine = line;
        } else if (k == QLatin1Char('~')) {
            entry.kind = DiffEntry::Kind::separator;
            entry.hiddenLines = 9;
        } else {
            entry.oldLine = line;
            entry.newLine = line;
        }
        entry.text = QStringLiteral("row %1").arg(line);
        rows.push_back(entry);
    }
    return rows;
}

// 200 rows with changes at rows 5, 100 and 190.
QString threeChanges()
{
    QString kinds(200, QLatin1Char('.'));
    kinds[5] = QLatin1Char('+');
    kinds[100] = QLatin1Char('-');
    kinds[190] = QLatin1Char('+');
    return kinds;
}

// Owns the one view a test looks at. Calling show() again destroys the earlier view, so a
// reference it returned before must not be kept.
class DiffListOnScreen : public testing::Test {
protected:
    DiffContentView& show(const QString& kinds, bool autoScroll = false)
    {
        view = std::make_unique<DiffContentView>(true);
        // Set before the entries and the showing, so that the choice is in place when the first
        // scroll would be decided.
        view->setAutoScrollToFirst(autoScroll);
        view->setEntries(diffRowsOf(kinds));
        view->resize(500, 300);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        MirelTest::settle();
        return *view;
    }

    void scrollTo(int y)
    {
        view->list().verticalScrollBar()->setValue(y);
        MirelTest::settle();
    }

    // Whether a row lies inside the viewport, and how far its middle is from
    // the viewport's middle.
    int offCentre(int row) const
    {
        const QRect rect = view->list().visualRect(view->list().model()->index(row, 0));
        return std::abs(rect.center().y() - view->list().viewport()->rect().center().y());
    }
    bool onScreen(int row) const
    {
        // Only the row's middle has to be inside, so a row cut by less than half at an edge still
        // counts as on screen.
        return view->list().viewport()->rect().contains(
            view->list().visualRect(view->list().model()->index(row, 0)).center());
    }

    std::unique_ptr<DiffContentView> view;
};

TEST_F(DiffListOnScreen, CountsAndPillsFollowScrolling)
{
    show(threeChanges());
    ASSERT_TRUE(view->visibleRows().has_value());
    EXPECT_EQ(view->visibleRows()->first, 0);
    EXPECT_EQ(view->aboveCount(), 0);
    // Row 5 is on screen at the top of the list, so only rows 100 and 190 are left below.
    EXPECT_EQ(view->belowCount(), 2);
    EXPECT_FALSE(view->topPill().isPresent());
    EXPECT_TRUE(view->bottomPill().isPresent());
    EXPECT_EQ(view->bottomPill().pill().text(), QStringLiteral("2 below"));

    const int rowHeight = view->list().visualRect(view->list().model()->index(0, 0)).height();
    // The scroll bar counts in pixels, so this puts row 95 at the top. Row 100 is then on screen
    // and counts for neither side, leaving row 5 above and row 190 below.
    scrollTo(rowHeight * 95);
    ASSERT_TRUE(onScreen(100));
    EXPECT_EQ(view->aboveCount(), 1);
    EXPECT_EQ(view->belowCount(), 1);
    EXPECT_TRUE(view->topPill().isPresent());
    EXPECT_EQ(view->topPill().pill().text(), QStringLiteral("1 above"));
    EXPECT_TRUE(view->bottomPill().isPresent());

    scrollTo(view->list().verticalScrollBar()->maximum());
    EXPECT_EQ(view->aboveCount(), 2);
    EXPECT_EQ(view->belowCount(), 0);
    EXPECT_FALSE(view->bottomPill().isPresent());
    // A pill stops being present at once but stays a visible widget until its animation ends,
    // hence the wait before isVisible() is checked.
    QTest::qWait(FloatingPill::animationMs + 100);
    EXPECT_FALSE(view->bottomPill().isVisible());
    EXPECT_TRUE(view->topPill().isVisible());
}

// The upper pill goes to the nearest change above what is on screen, not to
// the first change of the list; the lower pill to the nearest below.
TEST_F(DiffListOnScreen, PillsJumpToTheNearestChange)
{
    show(threeChanges());
    // At the end of the list rows 5 and 100 are both above, so the click shows which of the two
    // the upper pill picks.
    scrollTo(view->list().verticalScrollBar()->maximum());
    ASSERT_FALSE(onScreen(100));
    QTest::mouseClick(&view->topPill().pill(), Qt::LeftButton);
    MirelTest::settle();
    EXPECT_TRUE(onScreen(100));
    // The jump centres the row; one row height of tolerance allows for rounding to whole pixels
    // and rows.
    EXPECT_LE(offCentre(100), view->list().visualRect(view->list().model()->index(0, 0)).height());
    EXPECT_FALSE(onScreen(5));

    QTest::mouseClick(&view->bottomPill().pill(), Qt::LeftButton);
    MirelTest::settle();
    EXPECT_TRUE(onScreen(190));
}

TEST_F(DiffListOnScreen, TheFirstShowingScrollsToTheFirstChangeWhenAsked)
{
    QString kinds(300, QLatin1Char('.'));
    kinds[150] = QLatin1Char('+');
    show(kinds, true);
    // The first scroll comes after a delay, so the list still stands at the top once the window
    // has settled.
    EXPECT_EQ(view->list().verticalScrollBar()->value(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return onScreen(150); }, 2000));
    EXPECT_LE(offCentre(150), view->list().visualRect(view->list().model()->index(0, 0)).height());

    show(kinds, false);
    // Waits past the delay, since a check made at once would pass even if an unwanted scroll were
    // still to come.
    QTest::qWait(DiffContentView::firstScrollDelayMs + 100);
    EXPECT_EQ(view->list().verticalScrollBar()->value(), 0);

    // Context and separators only: nothing to scroll to.
    show(QString(150, QLatin1Char('.')) + QStringLiteral("~") + QString(150, QLatin1Char('.')), true);
    QTest::qWait(DiffContentView::firstScrollDelayMs + 100);
    EXPECT_EQ(view->list().verticalScrollBar()->value(), 0);
}

TEST_F(DiffListOnScreen, NoRowsSayNoChangesRecorded)
{
    show(QString());
    EXPECT_TRUE(view->emptyText().isVisible());
    EXPECT_EQ(view->emptyText().text(), QStringLiteral("No changes recorded"));
    EXPECT_FALSE(view->list().isVisible());
    EXPECT_FALSE(view->topPill().isPresent());
    EXPECT_FALSE(view->bottomPill().isPresent());
    // Entries given to the same view later must swap the empty text for the list.
    view->setEntries(diffRowsOf(QStringLiteral("..+..")));
    EXPECT_FALSE(view->emptyText().isVisible());
    EXPECT_TRUE(view->list().isVisible());
}

// A long note changed only past the lines a diff compares: the list says
// where the comparison stopped instead of showing no change.
TEST_F(DiffListOnScreen, AChangePastTheComparedLinesSaysWhereTheComparisonStopped)
{
    QStringList lines;
    for (qsizetype line = 1; line <= maxDiffLines + 20; ++line)
        lines.append(QStringLiteral("line %1").arg(line));
    const QString before = lines.join(u'\n');
    // Line maxDiffLines + 20 is the only one that differs, so the compared part of both texts is
    // equal and yields no row of its own.
    lines.last() = QStringLiteral("changed at the end");
    show(QString());
    view->setEntries(computeUnifiedDiff(before, lines.join(u'\n'), 3));
    EXPECT_FALSE(view->emptyText().isVisible());
    ASSERT_TRUE(view->list().isVisible());
    const QAbstractItemModel& model = *view->list().model();
    // The single row is the notice; it is not a change, so it adds nothing to the count below.
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.index(0, 0).data().toString(),
              QStringLiteral("Not compared: lines 5,001 to 5,020 (only the first 5,000 lines are compared)"));
    EXPECT_EQ(view->belowCount(), 0);
    EXPECT_FALSE(view->bottomPill().isPresent());
}

TEST_F(DiffListOnScreen, ANewNumberOfRowsForgetsTheRowsOnScreen)
{
    show(threeChanges());
    ASSERT_TRUE(view->visibleRows().has_value());
    // Again 200 rows, so the known range of visible rows still fits and is kept.
    view->setEntries(diffRowsOf(threeChanges()));
    EXPECT_TRUE(view->visibleRows().has_value());
    // With 201 rows the range is dropped, and without it the count below is 0 and the pill goes,
    // though changes do lie further down.
    view->setEntries(diffRowsOf(threeChanges() + QStringLiteral("+")));
    EXPECT_FALSE(view->visibleRows().has_value());
    EXPECT_EQ(view->belowCount(), 0);
    EXPECT_FALSE(view->bottomPill().isPresent());
    // One pixel of scrolling is enough to find the visible rows again: row 5 is on screen, and
    // 100, 190 and the new row 200 are below.
    scrollTo(1);
    EXPECT_EQ(view->belowCount(), 3);
}

TEST_F(DiffListOnScreen, SeparatorRowsSayLineOrLines)
{
    std::vector<DiffEntry> rows = diffRowsOf(QStringLiteral("+~~"));
    // Replaces the 9 that the row builder gives each separator, to get one singular and one plural
    // text. The separators' own "row 2" and "row 3" are not displayed.
    rows[1].hiddenLines = 1;
    rows[2].hiddenLines = 7;
    show(QString());
    view->setEntries(rows);
    const QAbstractItemModel& model = *view->list().model();
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral(" + row 1"));
    EXPECT_EQ(model.index(1, 0).data().toString(), QStringLiteral("\u00B7\u00B7\u00B7 1 unchanged line \u00B7\u00B7\u00B7"));
    EXPECT_EQ(model.index(2, 0).data().toString(), QStringLiteral("\u00B7\u00B7\u00B7 7 unchanged lines \u00B7\u00B7\u00B7"));
}

} // namespace
