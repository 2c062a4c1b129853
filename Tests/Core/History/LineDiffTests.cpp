/*
 * Checks that a line diff rebuilds both texts, is as short as possible up to a ceiling of edit
 * steps, and settles on one fixed script where several are equally short. The expected values come
 * from independent sources: scripts written by hand, a quadratic table for the length, and a plain
 * greedy search that keeps its full history. The bit table and the step-limited search are also
 * driven directly and compared with that plain search or with each other. Past the ceiling the
 * tests pin the kept head and tail, the alignment on shared lines, and a faithful rebuild. Random
 * inputs use fixed seeds, so a failing round comes back on the next run with the same standard
 * library.
 */
#include "MirelNotesCore/History/LineDiff.h"
#include "MirelNotesCore/History/LineDiffBitTable.h"
#include "MirelNotesCore/History/LineDiffSearch.h"
#include "MirelNotesCore/History/LineDiffScript.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using Kind = DiffLine::Kind;

DiffLine kept(const QString& text) { return {Kind::unchanged, text}; }
DiffLine added(const QString& text) { return {Kind::added, text}; }
DiffLine removed(const QString& text) { return {Kind::removed, text}; }

// Serves the failure messages: one line per entry, marked "+ ", "- " or two spaces.
std::string describe(const QList<DiffLine>& script)
{
    std::string out;
    for (const DiffLine& line : script) {
        out += line.kind == Kind::unchanged ? "  " : line.kind == Kind::added ? "+ " : "- ";
        out += line.text.toStdString() + "\n";
    }
    return out;
}

TEST(LineDiff, Rules)
{
    struct Case {
        const char* name;
        QString oldText;
        QString newText;
        QList<DiffLine> expected;
    };
    const QString cr = QStringLiteral("\r");
    // Scripts are compared entry by entry, so an equally short script with another alignment
    // fails. In the case about ties, 7 old and 6 new lines share 4, so every shortest script has 7
    // + 6 - 2 * 4 = 5 changes, and just the listed one passes. Characters of code 0 are added
    // through QChar because a C string literal would end at them.
    const std::vector<Case> cases{
        {"one line replaced", "a", "b", {removed("a"), added("b")}},
        {"identical, final LF gives an empty last line", "x\ny\n", "x\ny\n", {kept("x"), kept("y"), kept("")}},
        {"two empty texts", "", "", {kept("")}},
        {"the empty text is one empty line", "", "x", {removed(""), added("x")}},
        {"final LF dropped", "a\nb\nc\n", "a\nb\nc", {kept("a"), kept("b"), kept("c"), removed("")}},
        {"middle line replaced", "a\nb\nc", "a\nx\nc", {kept("a"), removed("b"), added("x"), kept("c")}},
        {"ties take the deletion first",
         "A\nB\nC\nA\nB\nB\nA",
         "C\nB\nA\nB\nA\nC",
         {removed("A"), removed("B"), kept("C"), added("B"), kept("A"), kept("B"), removed("B"), kept("A"),
          added("C")}},
        {"removal at the start, addition at the end", "x\na\nb", "a\nb\ny",
         {removed("x"), kept("a"), kept("b"), added("y")}},
        {"CR stays in its line", "a" + cr + "\nb", "a" + cr + "\nc", {kept("a" + cr), removed("b"), added("c")}},
        {"lone CR is not a line break", "a\rb", "a\rc", {removed("a\rb"), added("a\rc")}},
        {"removals precede additions in a run", "k\na\nb\nk", "k\nx\ny\nk",
         {kept("k"), removed("a"), removed("b"), added("x"), added("y"), kept("k")}},
        {"NUL characters are ordinary text", QString(QChar(0)) + "\nz", QString(QChar(0)) + "\ny",
         {kept(QString(QChar(0))), removed("z"), added("y")}},
    };
    for (const Case& c : cases) {
        const QList<DiffLine> script = LineDiff::compute(c.oldText, c.newText);
        EXPECT_EQ(script, c.expected) << c.name << "\n" << describe(script);
    }
}

// Length of the longest common subsequence of two line lists, by the textbook
// quadratic table: an independent measure of the shortest script's size.
qsizetype lcsLength(const QStringList& a, const QStringList& b)
{
    // Cell (i, j) holds the common length of the lines from a[i] and b[j] onwards. The extra last
    // row and column stay 0 and stand for an exhausted list, so the loops need no bounds checks.
    std::vector<std::vector<qsizetype>> table(std::size_t(a.size() + 1), std::vector<qsizetype>(std::size_t(b.size() + 1)));
    // Runs backwards because each cell reads its neighbours below, to the right and diagonally,
    // which must be final by then. For a = [a, b] and b = [b, c], cell (1, 0) becomes 1 and cell
    // (0, 0) takes it over as the larger neighbour.
    for (qsizetype i = a.size() - 1; i >= 0; --i) {
        for (qsizetype j = b.size() - 1; j >= 0; --j) {
            auto& cell = table[std::size_t(i)][std::size_t(j)];
            cell = a[i] == b[j] ? table[std::size_t(i + 1)][std::size_t(j + 1)] + 1
                                : std::max(table[std::size_t(i + 1)][std::size_t(j)], table[std::size_t(i)][std::size_t(j + 1)]);
        }
    }
    return table[0][0];
}

// What a script claims about its two texts, plus its number of changes and whether some addition
// came before a removal in the same run.
struct Rebuilt {
    QStringList oldLines;
    QStringList newLines;
    qsizetype changes = 0;
    bool addedBeforeRemoved = false;
};

// Replays a script without looking at the original texts: unchanged lines go to both sides,
// removed ones to the old side, added ones to the new side. A wrong, lost or doubled entry
// therefore shows up as a difference from the real lines.
Rebuilt rebuild(const QList<DiffLine>& script)
{
    Rebuilt result;
    bool runHasAdded = false;
    for (const DiffLine& line : script) {
        switch (line.kind) {
        case Kind::unchanged:
            result.oldLines.append(line.text);
            result.newLines.append(line.text);
            // An unchanged line ends the run, so an addition before it and a removal after it are
            // in order.
            runHasAdded = false;
            break;
        case Kind::removed:
            result.oldLines.append(line.text);
            // The flag stays set once raised: "+ x" followed directly by "- a" marks the whole
            // script, whatever comes later.
            result.addedBeforeRemoved |= runHasAdded;
            ++result.changes;
            break;
        case Kind::added:
            result.newLines.append(line.text);
            runHasAdded = true;
            ++result.changes;
            break;
        }
    }
    return result;
}

QString randomText(std::mt19937& random)
{
    // So few different lines force many repeats and thus many equally short scripts. The blank
    // line and the "a" with a trailing CR must stay distinct from plain "a".
    static const QStringList alphabet{"a", "b", "c", "", "a\r"};
    std::uniform_int_distribution<int> lineCount(0, 9);
    std::uniform_int_distribution<int> pick(0, int(alphabet.size()) - 1);
    QStringList lines;
    // Counting down to 0 inclusive gives 1 to 10 lines. There is never an empty list, which join
    // and split would turn into one empty line.
    for (int i = lineCount(random); i >= 0; --i)
        lines.append(alphabet[pick(random)]);
    return lines.join(u'\n');
}

TEST(LineDiff, RandomTextsGiveAShortestScriptThatRebuildsBothTexts)
{
    std::mt19937 random(20261212);
    for (int round = 0; round < 3000; ++round) {
        const QString oldText = randomText(random);
        const QString newText = randomText(random);
        const QStringList a = oldText.split(u'\n');
        const QStringList b = newText.split(u'\n');

        const QList<DiffLine> script = LineDiff::compute(oldText, newText);
        const Rebuilt rebuilt = rebuild(script);

        ASSERT_EQ(rebuilt.oldLines, a) << describe(script);
        ASSERT_EQ(rebuilt.newLines, b) << describe(script);
        // Each line outside the common subsequence costs one change, and each line inside it saves
        // one on both sides. For [a, b] against [b, c] the common length is 1, so 2 + 2 - 2 * 1 =
        // 2 changes: remove a, add c.
        ASSERT_EQ(rebuilt.changes, a.size() + b.size() - 2 * lcsLength(a, b)) << describe(script);
        ASSERT_FALSE(rebuilt.addedBeforeRemoved) << describe(script);
    }
}

// Each maximal run of removed and added entries of a script, by line number.
QList<LineDiffChange> runsOf(const QList<DiffLine>& script)
{
    // x and y count the old and new lines passed so far. The ranges are half-open: a kept line,
    // one removal and two additions give {1, 2, 1, 3}.
    QList<LineDiffChange> runs;
    int x = 0;
    int y = 0;
    bool inRun = false;
    for (const DiffLine& line : script) {
        if (line.kind == Kind::unchanged) {
            inRun = false;
            ++x;
            ++y;
            continue;
        }
        // The run opens before the entry is counted, so both starts name the first line not yet
        // passed. A pure insertion keeps an empty old range at the place where it belongs.
        if (!inRun)
            runs.append({x, x, y, y});
        inRun = true;
        line.kind == Kind::removed ? ++x : ++y;
        runs.back().oldTo = x;
        runs.back().newTo = y;
    }
    return runs;
}

// Ties the two forms of changes() to compute(), whose script is turned into runs here. The
// accented lines take more bytes in UTF-8 than characters in UTF-16, yet the line numbers must
// come out the same.
TEST(LineDiff, ChangesAreTheScriptsRunsForUtf16AndUtf8Text)
{
    std::mt19937 random(20261215);
    static const QStringList alphabet{"a", "\u00e9t\u00e9", "", "\u00fc\r", "b"};
    std::uniform_int_distribution<int> lineCount(0, 12);
    std::uniform_int_distribution<int> pick(0, int(alphabet.size()) - 1);
    const auto text = [&] {
        QStringList lines;
        for (int i = lineCount(random); i >= 0; --i)
            lines.append(alphabet[pick(random)]);
        return lines.join(u'\n');
    };
    for (int round = 0; round < 2000; ++round) {
        const QString oldText = text();
        const QString newText = text();
        const QList<LineDiffChange> expected = runsOf(LineDiff::compute(oldText, newText));

        ASSERT_EQ(LineDiff::changes(oldText, newText), expected) << oldText.toStdString() << " / " << newText.toStdString();
        // The converted byte arrays are temporaries that live until the whole expression ends,
        // which covers the call that views them.
        ASSERT_EQ(LineDiff::changes(QByteArrayView(oldText.toUtf8()), QByteArrayView(newText.toUtf8())), expected);
    }
}

TEST(LineDiff, Utf8ChangesCompareLinesByTheirBytes)
{
    const QList<LineDiffChange> none;
    EXPECT_EQ(LineDiff::changes(QByteArrayView("a\nb\n"), QByteArrayView("a\nb\n")), none);
    // Both lines would decode to one replacement character: they still differ.
    EXPECT_EQ(LineDiff::changes(QByteArrayView("k\n\xff\nk"), QByteArrayView("k\n\xfe\nk")),
              (QList<LineDiffChange>{{1, 2, 1, 2}}));
    // A text that ends where the other goes on shares its last line.
    EXPECT_EQ(LineDiff::changes(QByteArrayView("a\nb"), QByteArrayView("a\nb\nc")), (QList<LineDiffChange>{{2, 2, 2, 3}}));
    EXPECT_EQ(LineDiff::changes(QByteArrayView(""), QByteArrayView("x")), (QList<LineDiffChange>{{0, 1, 0, 1}}));
}

// The greedy forward search as first written: every row of the diagonal table
// kept, then walked back. Deliberately plain, to pin the script the diff must
// give wherever the search finishes within the ceiling.
QList<DiffLine> referenceScript(const QStringList& a, const QStringList& b)
{
    // Diagonal k holds the points with x - y = k, where x old and y new lines are used up. v keeps
    // the furthest x reached on each diagonal, and y follows as x - k.
    const int n = int(a.size());
    const int m = int(b.size());
    // Shifts negative diagonals into the array. At most n + m steps are needed and the loop also
    // reads one diagonal to either side, so the indices run from 0 to 2 * offset, exactly the size
    // of v.
    const int offset = n + m + 1;
    std::vector<int> v(std::size_t(2 * offset + 1), 0);
    std::vector<std::vector<int>> trace;
    // Decides whether a point is reached by an addition (down from diagonal k + 1) or a removal
    // (from k - 1). This rule fixes the choice between equal scripts. With below = 3 and above = 4
    // both ways reach x = 4; the addition is taken as the later edit, which leaves the removal
    // earlier. With 3 and 3 the removal gets further and wins.
    const auto comesDown = [](int k, int d, int below, int above) { return k == -d || (k != d && below < above); };
    int editSteps = 0;
    for (int d = 0;; ++d) {
        bool done = false;
        // Steps by 2 because after d edits only diagonals of the same parity as d can be reached.
        // The neighbours k - 1 and k + 1 therefore still hold the row of d - 1, and one array is
        // enough.
        for (int k = -d; k <= d && !done; k += 2) {
            int x = comesDown(k, d, v[std::size_t(offset + k - 1)], v[std::size_t(offset + k + 1)])
                ? v[std::size_t(offset + k + 1)]
                : v[std::size_t(offset + k - 1)] + 1;
            while (x < n && x - k < m && a[x] == b[x - k])
                ++x;
            v[std::size_t(offset + k)] = x;
            // Compares with >= because a removal step adds 1 to x without a bounds check, so x can
            // pass n on an outer diagonal.
            done = x >= n && x - k >= m;
        }
        if (done) {
            editSteps = d;
            break;
        }
        // Row d is stored only when the search goes on. The finishing row is not needed: the walk
        // back looks at rows up to editSteps - 1.
        trace.push_back(v);
    }
    const auto at = [&](int d, int k) { return d < 0 ? 0 : trace[std::size_t(d)][std::size_t(offset + k)]; };
    QList<DiffLine> script;
    int x = n;
    int y = m;
    // Walks from the end of both texts to their start, one edit per round, and prepends since
    // entries are found last to first. The same comesDown rule on the same stored row leads back
    // along the path the forward search took.
    for (int d = editSteps; d >= 0; --d) {
        const int k = x - y;
        const bool down = d > 0 && comesDown(k, d, at(d - 1, k - 1), at(d - 1, k + 1));
        const int previousK = down ? k + 1 : k - 1;
        const int previousX = d > 0 ? at(d - 1, previousK) : 0;
        const int previousY = d > 0 ? previousX - previousK : 0;
        // Takes back the equal lines that followed the edit. In the last round, d = 0, the
        // previous point is (0, 0), so this loop yields the common start of the texts.
        for (; x > previousX && y > previousY; --x, --y)
            script.prepend(kept(a[x - 1]));
        // The previous point lies just before the edit, so its y is the index of the added line,
        // or its x that of the removed one.
        if (d > 0)
            script.prepend(down ? added(b[previousY]) : removed(a[previousX]));
        x = previousX;
        y = previousY;
    }
    return script;
}

// The vocabulary sets how often lines repeat: 1 makes them all equal, while one far above the
// count makes most of them unique.
QStringList randomLines(std::mt19937& random, int count, int vocabulary)
{
    std::uniform_int_distribution<int> pick(0, vocabulary - 1);
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(QString::number(pick(random)));
    return lines;
}

TEST(LineDiff, SmallRandomTextsGiveTheScriptOfTheFullTableSearch)
{
    std::mt19937 random(20261213);
    // Starts at 1 because the reference takes the lists themselves: an empty list has no lines,
    // but once joined it would reach the diff as one empty line.
    std::uniform_int_distribution<int> lineCount(1, 40);
    std::uniform_int_distribution<int> vocabulary(1, 12);
    for (int round = 0; round < 3000; ++round) {
        const int words = vocabulary(random);
        const QStringList a = randomLines(random, lineCount(random), words);
        const QStringList b = randomLines(random, lineCount(random), words);
        const QList<DiffLine> script = LineDiff::compute(a.join('\n'), b.join('\n'));
        ASSERT_EQ(script, referenceScript(a, b)) << describe(script);
    }
}

TEST(LineDiff, LongSearchesThatRecomputeDroppedRowsGiveTheSameScript)
{
    // Thousands of steps: past the rows kept whole, so the walk back rebuilds
    // rows from the kept ones.
    std::mt19937 random(4'000);
    // From lines that repeat all the time to lines that are mostly unique, so the search meets
    // very different numbers of chance matches.
    for (const int words : {8, 400, 5'000}) {
        QStringList a = randomLines(random, 2'600, words);
        QStringList b = a;
        std::uniform_int_distribution<int> where(0, int(b.size()) - 1);
        for (int edit = 0; edit < 900; ++edit)
            b[where(random)] = QStringLiteral("edited %1").arg(edit % 50);
        const QList<DiffLine> script = LineDiff::compute(a.join('\n'), b.join('\n'));
        ASSERT_EQ(script, referenceScript(a, b)) << words;
    }
}

QStringList numbered(const QString& prefix, int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(prefix + QString::number(i));
    return lines;
}

// Works on its own copy of the list. Reversing distinct lines leaves a common subsequence of
// length 1, which the ceiling tests count on.
QStringList reversed(QStringList lines)
{
    std::reverse(lines.begin(), lines.end());
    return lines;
}

// The script one search object gives for a range of two texts, with the
// range's lines.
template<typename Search>
QList<DiffLine> scriptOf(Search& search, const QString& oldText, const QString& newText, LineDiffRange range)
{
    // The script counts lines from the start of the range, so both texts are cut there before it
    // is turned into entries. A LineDiffSearch is passed in only after its run has found the end.
    LineDiffScript script;
    search.appendScript(script);
    return script.lines(LineDiffLines::splitAtLineFeeds(oldText).mid(range.a0),
                        LineDiffLines::splitAtLineFeeds(newText).mid(range.b0));
}

// The texts are whole, and range picks lines out of them by number, while a and b hold the picked
// lines for the reference. Both views must describe the same lines.
struct RandomRanges {
    QString oldText;
    QString newText;
    LineDiffRange range;
    QStringList a; // the lines of the range only
    QStringList b;
};

// Two random texts and a random range of each, which may be empty. Up to 200
// lines, so that a range spans several 64-line words of the table.
RandomRanges randomRanges(std::mt19937& random)
{
    std::uniform_int_distribution<int> lineCount(1, 200);
    std::uniform_int_distribution<int> vocabulary(1, 12);
    const int words = vocabulary(random);
    RandomRanges r;
    // Lines found on one side only, in some rounds most of them: long runs of
    // new lines that no old line matches, as edited notes have.
    const int uniquePercent = std::uniform_int_distribution<int>(0, 2)(random) * 45;
    const auto text = [&](const QString& side) {
        QStringList lines = randomLines(random, lineCount(random), words);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // The side's name and the index together make the line unique across both texts.
            if (std::uniform_int_distribution<int>(0, 99)(random) < uniquePercent)
                lines[i] = side + QString::number(i);
        }
        return lines;
    };
    const QStringList allA = text(QStringLiteral("old "));
    const QStringList allB = text(QStringLiteral("new "));
    r.oldText = allA.join('\n');
    r.newText = allB.join('\n');
    const auto pick = [&random](qsizetype size, int& from, int& to) {
        // The start stays in the first quarter so that long ranges remain likely: of 200 lines it
        // is at most 50. The end is exclusive and may equal the start, which gives an empty range.
        from = std::uniform_int_distribution<int>(0, int(size) / 4)(random);
        to = std::uniform_int_distribution<int>(from, int(size))(random);
    };
    pick(allA.size(), r.range.a0, r.range.a1);
    pick(allB.size(), r.range.b0, r.range.b1);
    r.a = allA.mid(r.range.a0, r.range.n());
    r.b = allB.mid(r.range.b0, r.range.m());
    return r;
}

qsizetype changesIn(const QList<DiffLine>& script)
{
    return std::count_if(script.begin(), script.end(), [](const DiffLine& line) { return line.kind != Kind::unchanged; });
}

TEST(LineDiff, TheCommonLengthTableGivesTheScriptOfTheFullTableSearch)
{
    std::mt19937 random(20261214);
    for (int round = 0; round < 3000; ++round) {
        const RandomRanges r = randomRanges(random);
        // The lines are classified over the whole texts and the table is then limited to the
        // range, so an offset mistake between the two shows up here.
        const LineDiffLines lines = LineDiffLines::classify(r.oldText, r.newText);
        const QList<DiffLine> expected = referenceScript(r.a, r.b);

        LineDiffBitTable table(lines, r.range);
        const QList<DiffLine> script = scriptOf(table, r.oldText, r.newText, r.range);

        ASSERT_EQ(table.editSteps(), changesIn(expected)) << describe(expected);
        ASSERT_EQ(script, expected) << describe(script) << "expected:\n" << describe(expected);
    }
}

TEST(LineDiff, TheCommonLengthTableCarriesAcrossWordsWithoutMatches)
{
    // Old "q" matches new line 130, then old "p" matches new line 10: the
    // table's sum carries from the first 64-line word through the second, where
    // nothing matches, into the third.
    QStringList b = numbered("new ", 140);
    b[10] = QStringLiteral("p");
    b[130] = QStringLiteral("q");
    // The pair "q", "p" stands in crossed order, so only one of them can be kept: 2 + 140 - 2 * 1
    // = 140 steps. The second list can keep p and then q, giving 4 + 140 - 2 * 2 = 140, and the
    // third keeps one line, giving 142.
    for (const QStringList& a : {QStringList{"q", "p"}, QStringList{"q", "x", "p", "q"}, QStringList{"q", "q", "p", "p"}}) {
        const QString oldText = a.join('\n');
        const QString newText = b.join('\n');
        const LineDiffLines lines = LineDiffLines::classify(oldText, newText);
        const LineDiffRange range{0, int(a.size()), 0, int(b.size())};
        LineDiffBitTable table(lines, range);
        const QList<DiffLine> expected = referenceScript(a, b);
        EXPECT_EQ(table.editSteps(), changesIn(expected));
        const QList<DiffLine> script = scriptOf(table, oldText, newText, range);
        EXPECT_EQ(script, expected) << describe(script);
    }
}

TEST(LineDiff, TheSearchGivesUpAtItsStepOrWorkLimit)
{
    std::mt19937 random(77);
    const QStringList a = randomLines(random, 300, 20);
    const QStringList b = randomLines(random, 300, 20);
    const QString oldText = a.join('\n');
    const QString newText = b.join('\n');
    const LineDiffLines lines = LineDiffLines::classify(oldText, newText);
    const LineDiffRange range{0, 300, 0, 300};
    LineDiffBitTable table(lines, range);
    // The table supplies the exact distance, which then serves as the step limit for the search.
    const int steps = table.editSteps();
    // With too few steps the search might end within the small work limit below, and that
    // expectation would prove nothing.
    ASSERT_GT(steps, 100);

    // Each call builds a new search, so a run that gave up leaves no state behind for the next.
    const auto outcome = [&](int maxSteps, long long maxWork) { return LineDiffSearch(lines, range).run(maxSteps, maxWork); };
    EXPECT_EQ(outcome(steps, LineDiffSearch::unlimitedWork), LineDiffSearch::Outcome::found);
    // The distance is 300 + 300 minus twice the common length and so always even; steps - 2 is the
    // nearest smaller distance possible.
    EXPECT_EQ(outcome(steps - 2, LineDiffSearch::unlimitedWork), LineDiffSearch::Outcome::tooManySteps);
    EXPECT_EQ(outcome(steps, 1'000), LineDiffSearch::Outcome::tooMuchWork);

    LineDiffSearch search(lines, range);
    ASSERT_EQ(search.run(steps, LineDiffSearch::unlimitedWork), LineDiffSearch::Outcome::found);
    const QList<DiffLine> expected = referenceScript(a, b);
    EXPECT_EQ(scriptOf(search, oldText, newText, range), expected);
    EXPECT_EQ(scriptOf(table, oldText, newText, range), expected);
}

// Notes shaped like real edits, far too large for the reference: the diff
// (which takes the table here) against the greedy search left to run to the
// end, recomputing the rows it dropped.
TEST(LineDiff, LargeEditedNotesGiveTheScriptOfTheGreedySearch)
{
    std::mt19937 random(5'000);
    QStringList base = randomLines(random, 5'000, 1'500);
    for (int i = 0; i < base.size(); i += 7)
        base[i] = QString(); // blank lines, as prose has
    const auto edited = [&random, &base](int replaced) {
        QStringList lines = base;
        std::uniform_int_distribution<int> where(0, int(lines.size()) - 1);
        for (int i = 0; i < replaced; ++i)
            lines[where(random)] = QStringLiteral("edited %1").arg(i);
        return lines;
    };
    const auto moved = [&random, &base] {
        QStringList lines = base;
        for (int block = 0; block < 50; ++block) {
            // The bound keeps from + 20 inside the list, so every cut has its full 20 lines.
            const int from = int(random() % std::uint32_t(lines.size() - 20));
            const QStringList cut = lines.mid(from, 20);
            lines.remove(from, 20);
            // Drawn after the removal, so the position refers to the shortened list. Inserting at
            // to + i keeps the block's lines in order and brings the list back to its old length.
            const int to = int(random() % std::uint32_t(lines.size()));
            for (int i = 0; i < 20; ++i)
                lines.insert(to + i, cut[i]);
        }
        return lines;
    };
    for (const QStringList& newLines : {edited(300), edited(1'000), edited(2'400), moved()}) {
        const QString oldText = base.join('\n');
        const QString newText = newLines.join('\n');
        const LineDiffLines lines = LineDiffLines::classify(oldText, newText);
        const LineDiffRange range{0, int(base.size()), 0, int(newLines.size())};
        LineDiffSearch search(lines, range);
        // A script can be read only from a search that found the end. The largest edit replaces at
        // most 2,400 lines, so at most 4,800 steps; the 50 moved blocks of 20 lines cost at most
        // 2,000.
        ASSERT_EQ(search.run(LineDiff::maxEditSteps, LineDiffSearch::unlimitedWork), LineDiffSearch::Outcome::found);

        EXPECT_EQ(LineDiff::compute(oldText, newText), scriptOf(search, oldText, newText, range));
    }
}

TEST(LineDiff, AtTheCeilingTheScriptIsStillShortest)
{
    // Both cases land exactly on the ceiling. The first shares nothing: half removals and half
    // additions. The second keeps one of its half + 1 reversed lines: with half = 3, 4 + 4 - 2 * 1
    // = 6 steps.
    const int half = LineDiff::maxEditSteps / 2;
    const std::vector<std::pair<QStringList, QStringList>> cases{
        {numbered("old ", half), numbered("new ", half)},
        {numbered("line ", half + 1), reversed(numbered("line ", half + 1))},
    };
    for (const auto& [oldMiddle, newMiddle] : cases) {
        const QStringList oldLines = numbered("head ", 3) + oldMiddle + numbered("tail ", 2);
        const QStringList newLines = numbered("head ", 3) + newMiddle + numbered("tail ", 2);

        const Rebuilt rebuilt = rebuild(LineDiff::compute(oldLines.join('\n'), newLines.join('\n')));

        EXPECT_EQ(rebuilt.changes, LineDiff::maxEditSteps);
        EXPECT_EQ(rebuilt.oldLines, oldLines);
        EXPECT_EQ(rebuilt.newLines, newLines);
    }
}

TEST(LineDiff, AboveTheCeilingKeepsHeadAndTailAndAlignsTheMiddleOnUniqueLines)
{
    const int half = LineDiff::maxEditSteps / 2;
    const QStringList head = numbered("head ", 3);
    const QStringList tail = numbered("tail ", 2);
    const auto expectedScript = [&head, &tail](const QList<DiffLine>& middle) {
        QList<DiffLine> script;
        for (const QString& line : head)
            script.append(kept(line));
        script.append(middle);
        for (const QString& line : tail)
            script.append(kept(line));
        return script;
    };
    // The expected form of a stretch without shared lines: all removals first, then all additions.
    const auto replaced = [](const QStringList& oldLines, const QStringList& newLines) {
        QList<DiffLine> middle;
        for (const QString& line : oldLines)
            middle.append(removed(line));
        for (const QString& line : newLines)
            middle.append(added(line));
        return middle;
    };

    // Nothing in common: known to be above the ceiling before any search, and
    // no line to align on, so the middle is replaced.
    const QStringList oldRewritten = numbered("old ", half + 1);
    const QStringList newRewritten = numbered("new ", half + 1);
    EXPECT_EQ(LineDiff::compute((head + oldRewritten + tail).join('\n'), (head + newRewritten + tail).join('\n')),
              expectedScript(replaced(oldRewritten, newRewritten)));

    // One shared line: the texts are aligned on it, each side of it replaced.
    QStringList oldShared = numbered("old ", half + 2);
    QStringList newShared = numbered("new ", half + 2);
    // Different positions on the two sides, so the lines can be paired only by their text.
    oldShared[10] = newShared[20] = QStringLiteral("shared");
    QList<DiffLine> alignedMiddle = replaced(oldShared.mid(0, 10), newShared.mid(0, 20));
    alignedMiddle.append(kept(QStringLiteral("shared")));
    alignedMiddle.append(replaced(oldShared.mid(11), newShared.mid(21)));
    EXPECT_EQ(LineDiff::compute((head + oldShared + tail).join('\n'), (head + newShared + tail).join('\n')),
              expectedScript(alignedMiddle));
}

TEST(LineDiff, AboveTheCeilingReorderedLinesStillRebuildBothTexts)
{
    // Every line is in both texts, only the order differs: the search itself
    // reaches the ceiling, and no two lines keep their order.
    const int count = LineDiff::maxEditSteps / 2 + 2;
    const QStringList oldLines = numbered("head ", 3) + numbered("line ", count) + numbered("tail ", 2);
    const QStringList newLines = numbered("head ", 3) + reversed(numbered("line ", count)) + numbered("tail ", 2);

    const QList<DiffLine> script = LineDiff::compute(oldLines.join('\n'), newLines.join('\n'));
    const Rebuilt rebuilt = rebuild(script);

    EXPECT_EQ(rebuilt.oldLines, oldLines);
    EXPECT_EQ(rebuilt.newLines, newLines);
    // Still the shortest possible count: every middle line but one is removed and added again.
    EXPECT_EQ(rebuilt.changes, 2 * (count - 1));
    EXPECT_FALSE(rebuilt.addedBeforeRemoved);
}

TEST(LineDiff, MovedBlocksBeyondTheCeilingShowAsMovesOfThoseBlocks)
{
    // 60 blocks of 200 lines; every fourth block moves to the end: 6,000 edit
    // steps, past the ceiling, though most lines stay in order.
    const QStringList base = numbered("line ", 12'000);
    QStringList stay;
    QStringList moved;
    // Blocks 1, 5, up to 57 move: 15 blocks or 3,000 lines, while 9,000 lines stay. Both groups
    // keep their inner order.
    for (int block = 0; block < 60; ++block)
        (block % 4 == 1 ? moved : stay).append(base.mid(block * 200, 200));
    const QStringList newLines = stay + moved;

    const QList<DiffLine> script = LineDiff::compute(base.join('\n'), newLines.join('\n'));
    const Rebuilt rebuilt = rebuild(script);

    EXPECT_EQ(rebuilt.oldLines, base);
    EXPECT_EQ(rebuilt.newLines, newLines);
    // Each moved line counts twice, once removed and once added; a higher count would mean that
    // lines which stayed were reported as changed.
    EXPECT_EQ(rebuilt.changes, 2 * moved.size());
    EXPECT_FALSE(rebuilt.addedBeforeRemoved);
}

TEST(LineDiff, LargeRandomNotesRebuildBothTexts)
{
    // Two 50,000-line notes of random lines from a vocabulary where some lines
    // repeat and some are unique: far past the ceiling.
    std::mt19937 random(50'000);
    std::uniform_int_distribution<int> word(0, 60'000);
    const auto note = [&random, &word] {
        QStringList lines;
        for (int i = 0; i < 50'000; ++i)
            lines.append(QString::number(word(random)));
        return lines;
    };
    const QStringList oldLines = note();
    const QStringList newLines = note();

    // The number of changes is left unchecked: the quadratic table would need about 2.5 billion
    // cells at this size.
    const Rebuilt rebuilt = rebuild(LineDiff::compute(oldLines.join('\n'), newLines.join('\n')));

    EXPECT_EQ(rebuilt.oldLines, oldLines);
    EXPECT_EQ(rebuilt.newLines, newLines);
    EXPECT_FALSE(rebuilt.addedBeforeRemoved);
}

TEST(LineDiff, AboveTheCeilingHeadAndTailNeverOverlap)
{
    // Every line equal: head and tail could each claim the shared lines.
    const QStringList same(LineDiff::maxEditSteps, QStringLiteral("="));
    // With M equal lines per block, the old text has 3M lines and the new one 2M. Matching stops
    // at the "old" lines after M from the front and M from the back, which uses up the new text
    // exactly. A line claimed by both ends would make a rebuilt side differ.
    const QStringList oldLines = same + numbered("old ", LineDiff::maxEditSteps) + same;
    const QStringList newLines = same + same;

    const Rebuilt rebuilt = rebuild(LineDiff::compute(oldLines.join('\n'), newLines.join('\n')));

    EXPECT_EQ(rebuilt.oldLines, oldLines);
    EXPECT_EQ(rebuilt.newLines, newLines);
}

} // namespace
