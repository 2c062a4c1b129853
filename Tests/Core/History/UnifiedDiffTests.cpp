/*
 * Checks the row diff of two texts and the gutter marks folded from it. Rows are turned into short
 * strings, so an expectation is a readable list and not a set of fields. Hand-written cases pin
 * the rules for ties, context, separators and the line limit, then random texts are compared with
 * a plain table-based diff kept here as the reference. The mark tests take rows from the real diff
 * for the common shapes, and build rows by hand for the orders they want to control exactly.
 */
#include "MirelNotesCore/History/UnifiedDiff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

namespace {

using EntryKind = DiffEntry::Kind;

// A row as text: "=a 1 1" context, "+b 2" added, "-c 3" removed, "~4" separator,
// "!5001 _ text" where the comparison stopped (old side cut, new side not).
std::string describe(const DiffEntry& e)
{
    // Each case dereferences only the line numbers its kind must have: both for context, the new
    // one for added, the old one for removed. A row of those kinds without its number would be
    // undefined behaviour here, not a readable mismatch.
    switch (e.kind) {
    case EntryKind::separator:
        return "~" + std::to_string(e.hiddenLines);
    case EntryKind::context:
        return "=" + e.text.toStdString() + " " + std::to_string(*e.oldLine) + " " + std::to_string(*e.newLine);
    case EntryKind::added:
        return "+" + e.text.toStdString() + " " + std::to_string(*e.newLine);
    case EntryKind::removed:
        return "-" + e.text.toStdString() + " " + std::to_string(*e.oldLine);
    case EntryKind::notCompared:
        return "!" + (e.oldLine ? std::to_string(*e.oldLine) : std::string("_")) + " "
            + (e.newLine ? std::to_string(*e.newLine) : std::string("_")) + " " + e.text.toStdString();
    }
    // Reached only when the kind holds none of the enumerators. The switch has no default, so a
    // compiler can warn about an enumerator added later.
    return "?";
}

std::vector<std::string> describe(const std::vector<DiffEntry>& rows)
{
    std::vector<std::string> out;
    for (const DiffEntry& e : rows)
        out.push_back(describe(e));
    return out;
}

// The parts are joined without a final line feed, so {"a", "b"} gives "a\nb", two lines. A line
// feed at the end would count as one more, empty line.
QString lines(std::initializer_list<const char*> parts)
{
    QStringList list;
    for (const char* p : parts)
        list.append(QString::fromUtf8(p));
    return list.join(u'\n');
}

struct DiffRow {
    const char* name;
    QString oldText;
    QString newText;
    int context;
    std::vector<std::string> rows;
};

class UnifiedDiffRows : public testing::TestWithParam<DiffRow> {};

TEST_P(UnifiedDiffRows, GiveTheRowsOfTheWalk)
{
    const DiffRow& row = GetParam();
    EXPECT_EQ(describe(computeUnifiedDiff(row.oldText, row.newText, row.context)), row.rows) << row.name;
}

// Gives the numbers 1 to count, one per line, with "X" in place of line changedAt, which counts
// from 1. So numbered(4, 2) is "1\nX\n3\n4"; the default -1 matches no line.
QString numbered(int count, int changedAt = -1)
{
    QStringList list;
    for (int i = 1; i <= count; ++i)
        list.append(i == changedAt ? QStringLiteral("X") : QString::number(i));
    return list.join(u'\n');
}

INSTANTIATE_TEST_SUITE_P(Cases, UnifiedDiffRows, testing::Values(
    DiffRow{"two empty texts", "", "", 3, {}},
    DiffRow{"equal texts", "a\nb", "a\nb", 3, {}},
    DiffRow{"empty against one line", "", "a", 3, {"- 1", "+a 1"}},
    DiffRow{"a final line feed adds an empty line", "a", "a\n", 3, {"=a 1 1", "+ 2"}},
    DiffRow{"deletion before the first line", lines({"x", "y"}), "y", 3, {"-x 1", "=y 2 1"}},
    DiffRow{"a middle deletion", lines({"a", "b", "c"}), lines({"a", "c"}), 3, {"=a 1 1", "-b 2", "=c 3 2"}},
    DiffRow{"changed block: removed first", lines({"a", "b"}), lines({"a", "B", "C"}), 3, {"=a 1 1", "-b 2", "+B 2", "+C 3"}},
    DiffRow{"a carriage return stays in its line", "a\r\nb", "a\nb", 3, {"-a\r 1", "+a 1", "=b 2 2"}},
    DiffRow{"canonically equivalent lines are equal", QStringLiteral("caf\u00e9"), QStringLiteral("cafe\u0301"), 3, {}},
    DiffRow{"tie between alignments goes to insert", lines({"a", "b"}), lines({"b", "a"}), 3, {"-a 1", "=b 2 1", "+a 2"}},
    DiffRow{"context 0 keeps only changes", lines({"a", "b", "c", "d"}), lines({"A", "b", "c", "D"}), 0,
            {"-a 1", "+A 1", "~2", "-d 4", "+D 4"}},
    DiffRow{"a change on line 1 of a long text", numbered(20), numbered(20, 1), 3, {"-1 1", "+X 1", "=2 2 2", "=3 3 3", "=4 4 4"}},
    DiffRow{"six unchanged lines stay in one hunk", numbered(8), lines({"X", "2", "3", "4", "5", "6", "7", "X"}), 3,
            {"-1 1", "+X 1", "=2 2 2", "=3 3 3", "=4 4 4", "=5 5 5", "=6 6 6", "=7 7 7", "-8 8", "+X 8"}},
    DiffRow{"seven give a separator of one", numbered(9), lines({"X", "2", "3", "4", "5", "6", "7", "8", "X"}), 3,
            {"-1 1", "+X 1", "=2 2 2", "=3 3 3", "=4 4 4", "~1", "=6 6 6", "=7 7 7", "=8 8 8", "-9 9", "+X 9"}},
    DiffRow{"more removed than added", lines({"a", "b", "c", "z"}), lines({"B", "z"}), 3, {"-a 1", "-b 2", "-c 3", "+B 1", "=z 4 2"}},
    DiffRow{"more added than removed", lines({"a", "z"}), lines({"A", "B", "C", "z"}), 3, {"-a 1", "+A 1", "+B 2", "+C 3", "=z 2 4"}}));

TEST(UnifiedDiff, ASingleMiddleChangeHasNoSeparatorAtAll)
{
    const std::vector<DiffEntry> rows = computeUnifiedDiff(numbered(100), numbered(100, 50), 3);
    // Three context rows, one removed, one added and three context rows. The 46 lines hidden
    // before them and the 47 after them leave no separator, since one stands only between shown
    // rows.
    EXPECT_EQ(rows.size(), 8u);
    for (const DiffEntry& e : rows)
        EXPECT_NE(e.kind, EntryKind::separator);
}

// Each side keeps its first 5000 lines, and a diff so cut ends with a row that
// says where it stopped: a change past the cut never reads as no change.
TEST(UnifiedDiff, OnlyTheFirst5000LinesTakePartAndTheCutIsSaid)
{
    const std::string cutAt6000 = "Not compared: lines 5,001 to 6,000 (only the first 5,000 lines are compared)";
    const QString base = numbered(5000);
    // Both texts have 5001 lines and differ only in the last, so the compared parts are equal and
    // the closing row is all that comes out.
    const std::vector<DiffEntry> pastTheCut =
        computeUnifiedDiff(base + QStringLiteral("\nold"), base + QStringLiteral("\nnew"), 3);
    EXPECT_EQ(describe(pastTheCut),
              std::vector<std::string>{
                  "!5001 5001 Not compared: lines 5,001 to 5,001 (only the first 5,000 lines are compared)"});
    EXPECT_TRUE(gutterMarks(pastTheCut).isEmpty());

    const std::vector<DiffEntry> rows = computeUnifiedDiff(numbered(6000), numbered(6000, 5000), 3);
    // Stops the test here if there are fewer than two rows, because size() - 2 would wrap round
    // and index far outside the vector.
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(describe(rows[rows.size() - 2]), "+X 5000");
    EXPECT_EQ(describe(rows.back()), "!5001 5001 " + cutAt6000);
    EXPECT_EQ(gutterMarks(rows), (GutterMarks{{5000, GutterMark::changed()}}));

    // One side cut: only its line number marks the stop.
    EXPECT_EQ(describe(computeUnifiedDiff(numbered(6000), numbered(6000).left(4), 3).back()), "!5001 _ " + cutAt6000);
    EXPECT_EQ(describe(computeUnifiedDiff(numbered(3), numbered(6000), 3).back()), "!_ 5001 " + cutAt6000);
    // At the cap exactly, nothing is cut.
    for (const DiffEntry& row : computeUnifiedDiff(numbered(5000), numbered(5000, 4000), 3))
        EXPECT_NE(row.kind, EntryKind::notCompared);
}

TEST(UnifiedDiff, RowIdsAreNeverShared)
{
    // The set outlives both runs, so an id that comes back in a second, identical call fails just
    // as a repeat within one call does.
    std::set<quint64> ids;
    for (int run = 0; run < 2; ++run) {
        for (const DiffEntry& e : computeUnifiedDiff(numbered(30), numbered(30, 15), 3))
            EXPECT_TRUE(ids.insert(e.id).second);
    }
}

// The documented walk over a plain table of lengths, as a reference.
std::vector<std::string> referenceRows(const QStringList& a, const QStringList& b, int context, qint64* lcs)
{
    const size_t m = size_t(a.size()), n = size_t(b.size());
    // L[i][j] is the length of the longest common subsequence of the first i lines of a and the
    // first j lines of b. Row 0 and column 0 stand for an empty prefix and stay 0, which is why
    // line i is a[i - 1].
    std::vector<std::vector<qint64>> L(m + 1, std::vector<qint64>(n + 1, 0));
    for (size_t i = 1; i <= m; ++i)
        for (size_t j = 1; j <= n; ++j)
            L[i][j] = a[i - 1] == b[j - 1] ? L[i - 1][j - 1] + 1 : std::max(L[i - 1][j], L[i][j - 1]);
    *lcs = L[m][n];
    // Line numbers count from 1, and 0 marks the side on which the row has no line.
    struct Rec { char op; size_t i, j; };
    std::vector<Rec> recs;
    size_t i = m, j = n;
    // Walks back from the end of both texts, so records arrive last first. On equal lengths the >=
    // picks the insertion, which after the reversal puts removed rows before added ones in a
    // changed block. The test for i == 0 must come before L[i - 1][j], where the unsigned index
    // would wrap.
    while (i > 0 || j > 0) {
        if (i > 0 && j > 0 && a[i - 1] == b[j - 1])
            recs.push_back({'=', i--, j--});
        else if (j > 0 && (i == 0 || L[i][j - 1] >= L[i - 1][j]))
            recs.push_back({'+', 0, j--});
        else
            recs.push_back({'-', i--, 0});
    }
    std::reverse(recs.begin(), recs.end());
    std::vector<bool> vis(recs.size(), false);
    // Each change makes itself and up to context records on either side visible, clamped to the
    // list. With context 3, a change at record 1 shows records 0 to 4. The lower bound is compared
    // before subtracting because k is unsigned.
    for (size_t k = 0; k < recs.size(); ++k)
        if (recs[k].op != '=')
            for (size_t p = k >= size_t(context) ? k - context : 0; p <= std::min(k + context, recs.size() - 1); ++p)
                vis[p] = true;
    std::vector<std::string> out;
    // Index of the first record in the current hidden run. A run gives a separator only when a
    // visible record follows it and rows are already out, so leading and trailing runs give none.
    // A run from 5 to 7 ends at k = 8 and gives "~3".
    std::optional<size_t> hidden;
    for (size_t k = 0; k < recs.size(); ++k) {
        if (!vis[k]) {
            if (!hidden)
                hidden = k;
            continue;
        }
        if (hidden && !out.empty())
            out.push_back("~" + std::to_string(k - *hidden));
        // Must also happen when no separator was written; otherwise a leading run would still be
        // pending at the second visible record and give a false separator there.
        hidden.reset();
        const Rec& r = recs[k];
        if (r.op == '=')
            out.push_back("=" + a[r.i - 1].toStdString() + " " + std::to_string(r.i) + " " + std::to_string(r.j));
        else if (r.op == '+')
            out.push_back("+" + b[r.j - 1].toStdString() + " " + std::to_string(r.j));
        else
            out.push_back("-" + a[r.i - 1].toStdString() + " " + std::to_string(r.i));
    }
    return out;
}

// Four letters over at most twelve lines make repeated lines, and so ties between alignments,
// frequent. There is at least one line because an empty list would join to "", which the diff
// reads as one empty line.
QStringList randomLines(std::mt19937& random)
{
    QStringList result;
    const int count = std::uniform_int_distribution<int>(1, 12)(random);
    for (int i = 0; i < count; ++i)
        result.append(QString(QChar(u'a' + std::uniform_int_distribution<int>(0, 3)(random))));
    return result;
}

TEST(UnifiedDiffProperty, MatchesTheReferenceAndRebuildsBothTexts)
{
    // The fixed seed makes a failing round come back on the next run with the same standard
    // library.
    std::mt19937 random(1234);
    for (int round = 0; round < 3000; ++round) {
        const QStringList a = randomLines(random);
        const QStringList b = randomLines(random);
        const int context = std::uniform_int_distribution<int>(0, 4)(random);
        // Filled by referenceRows in the comparison below and read again at the end of the round.
        qint64 lcs = 0;
        const std::vector<DiffEntry> rows = computeUnifiedDiff(a.join(u'\n'), b.join(u'\n'), context);
        ASSERT_EQ(describe(rows), referenceRows(a, b, context, &lcs)) << a.join(u',').toStdString() << " / " << b.join(u',').toStdString();

        // With all lines as context, context + removed rows give the old text and
        // context + added rows the new; the context rows are a longest common
        // subsequence.
        const std::vector<DiffEntry> full = computeUnifiedDiff(a.join(u'\n'), b.join(u'\n'), 100);
        // Without a change there are no rows even at this context, so there is nothing to rebuild
        // and the texts themselves must be equal.
        if (full.empty()) {
            ASSERT_EQ(a, b);
            continue;
        }
        QStringList oldSide, newSide;
        qint64 contextRows = 0;
        for (const DiffEntry& e : full) {
            // Twelve lines a side give at most 24 records, all within context 100, so no separator
            // can slip into either rebuilt side.
            if (e.kind != EntryKind::added)
                oldSide.append(e.text);
            if (e.kind != EntryKind::removed)
                newSide.append(e.text);
            contextRows += e.kind == EntryKind::context;
        }
        ASSERT_EQ(oldSide, a);
        ASSERT_EQ(newSide, b);
        ASSERT_EQ(contextRows, lcs);
    }
}

// Builds a row without running the diff, so a test can use orders and line numbers of its own
// choice. Passing {} for a line leaves that side without a number.
DiffEntry entry(EntryKind kind, std::optional<qint64> oldLine, std::optional<qint64> newLine, const char* text = "")
{
    DiffEntry e;
    e.kind = kind;
    e.oldLine = oldLine;
    e.newLine = newLine;
    e.text = QString::fromUtf8(text);
    return e;
}

TEST(GutterMarks, FoldRunsIntoOneMarkPerLine)
{
    using M = GutterMark;
    // From the documented examples, through the real diff.
    EXPECT_EQ(gutterMarks(computeUnifiedDiff("", "a", 3)), (GutterMarks{{1, M::changed()}}));
    EXPECT_EQ(gutterMarks(computeUnifiedDiff("a", "a\n", 3)), (GutterMarks{{2, M::added()}}));
    // A deletion is anchored to the new line above it; before the first line there is none, so the
    // key is 0.
    EXPECT_EQ(gutterMarks(computeUnifiedDiff("x\ny", "y", 3)), (GutterMarks{{0, M::deleted({QStringLiteral("x")})}}));
    EXPECT_EQ(gutterMarks(computeUnifiedDiff("a\nb\nc", "a\nc", 3)), (GutterMarks{{1, M::deleted({QStringLiteral("b")})}}));
    EXPECT_EQ(gutterMarks(computeUnifiedDiff("a\nb", "a\nB\nC", 3)), (GutterMarks{{2, M::changed()}, {3, M::added()}}));
    EXPECT_TRUE(gutterMarks(computeUnifiedDiff("a", "a", 3)).empty());

    // Pairing follows the order of the added rows, wherever the removed rows stand.
    const std::vector<DiffEntry> interleaved{entry(EntryKind::added, {}, 4), entry(EntryKind::removed, 2, {}),
                                             entry(EntryKind::added, {}, 5)};
    EXPECT_EQ(gutterMarks(interleaved), (GutterMarks{{4, M::changed()}, {5, M::added()}}));

    // Deletions at one anchor append; a deletion never replaces a changed mark;
    // left-over removed texts give no mark.
    const std::vector<DiffEntry> appended{entry(EntryKind::context, 3, 3), entry(EntryKind::removed, 4, {}, "p"),
                                          entry(EntryKind::separator, {}, {}), entry(EntryKind::removed, 9, {}, "q")};
    EXPECT_EQ(gutterMarks(appended), (GutterMarks{{3, M::deleted({QStringLiteral("p"), QStringLiteral("q")})}}));
    const std::vector<DiffEntry> onChanged{entry(EntryKind::removed, 1, {}, "a"), entry(EntryKind::added, {}, 1, "A"),
                                           entry(EntryKind::context, 2, 1), entry(EntryKind::removed, 7, {}, "z")};
    EXPECT_EQ(gutterMarks(onChanged), (GutterMarks{{1, M::changed()}}));
    const std::vector<DiffEntry> leftOver{entry(EntryKind::removed, 1, {}, "a"), entry(EntryKind::removed, 2, {}, "b"),
                                          entry(EntryKind::added, {}, 1, "A")};
    EXPECT_EQ(gutterMarks(leftOver), (GutterMarks{{1, M::changed()}}));
    EXPECT_EQ(changeCount(gutterMarks(appended)), 2);
    // Changed and added marks count one each and a deletion counts its lines, so this is 1 + 1 +
    // 3.
    EXPECT_EQ(changeCount(GutterMarks{{1, M::changed()}, {2, M::added()}, {0, M::deleted({"a", "b", "c"})}}), 5);
}

TEST(GutterMarks, EqualityComparesDeletedLines)
{
    EXPECT_EQ(GutterMark::deleted({QStringLiteral("a")}), GutterMark::deleted({QStringLiteral("a")}));
    EXPECT_NE(GutterMark::deleted({QStringLiteral("a")}), GutterMark::deleted({QStringLiteral("b")}));
    EXPECT_NE(GutterMark::added(), GutterMark::changed());
    // A deletion without lines still differs from an added mark, so the kind takes part in the
    // comparison and not only the list.
    EXPECT_NE(GutterMark::deleted({}), GutterMark::added());
}

} // namespace
