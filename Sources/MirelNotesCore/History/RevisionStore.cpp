#include "RevisionStore.h"

#include <QHashFunctions>
#include <QStringList>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace {

// Both texts' lines with their hashes, so that the search compares two
// numbers first and touches the characters only of lines that may be equal.
struct HashedLines {
    HashedLines(const QStringList& oldLines, const QStringList& newLines)
        : a(oldLines), b(newLines), hashesA(hashes(oldLines)), hashesB(hashes(newLines))
    {
    }

    bool equal(int x, int y) const
    {
        return hashesA[std::size_t(x)] == hashesB[std::size_t(y)] && a[x] == b[y];
    }

    std::span<const std::size_t> hashesOfA() const { return hashesA; }
    std::span<const std::size_t> hashesOfB() const { return hashesB; }

    const QStringList& a;
    const QStringList& b;

private:
    static std::vector<std::size_t> hashes(const QStringList& lines)
    {
        std::vector<std::size_t> result;
        result.reserve(std::size_t(lines.size()));
        for (const QString& line : lines)
            result.push_back(qHash(line));
        return result;
    }

    std::vector<std::size_t> hashesA;
    std::vector<std::size_t> hashesB;
};

// The rows of the diagonal table after each finished step. Row e holds the
// furthest x on the diagonals -e, -e + 2, ..., e: the only entries that the
// next step (and the backtrack through it) can read. Rows sit end to end in one
// flat sequence, so the trace of D steps takes D(D + 1)/2 integers. The sequence
// is a deque, whose fixed-size blocks never move: a vector would copy itself on
// growth and for a moment hold twice the trace or more.
class SearchTrace {
public:
    void appendRow(const std::vector<int>& v, int offset, int step)
    {
        for (int k = -step; k <= step; k += 2)
            values.push_back(v[std::size_t(offset + k)]);
    }

    // Diagonal k of row `step`; a diagonal the row does not hold (any diagonal
    // before the first step) reads 0.
    int at(int step, int k) const
    {
        if (k < -step || k > step)
            return 0;
        const std::size_t rowStart = std::size_t(step) * std::size_t(step + 1) / 2;
        return values[rowStart + std::size_t((k + step) / 2)];
    }

private:
    std::deque<std::int32_t> values;
};

struct SearchResult {
    SearchTrace trace;
    int editSteps = 0;
};

// The step-d move onto diagonal k comes down from k + 1 (an insertion) when k is
// the lowest diagonal or k + 1 reaches further than k - 1; otherwise right from
// k - 1 (a deletion), which also wins a tie.
bool comesDown(int k, int step, int below, int above)
{
    return k == -step || (k != step && below < above);
}

// Greedy forward search; nothing when it would take more than `maxSteps` steps.
std::optional<SearchResult> forwardSearch(const HashedLines& lines, int maxSteps)
{
    const int n = int(lines.a.size());
    const int m = int(lines.b.size());
    const int lastStep = std::min(n + m, maxSteps);
    const int offset = lastStep + 1;
    std::vector<int> v(std::size_t(2 * offset + 1), 0);
    SearchResult result;
    for (int d = 0; d <= lastStep; ++d) {
        for (int k = -d; k <= d; k += 2) {
            const int below = v[std::size_t(offset + k - 1)];
            const int above = v[std::size_t(offset + k + 1)];
            int x = comesDown(k, d, below, above) ? above : below + 1;
            int y = x - k;
            while (x < n && y < m && lines.equal(x, y)) {
                ++x;
                ++y;
            }
            v[std::size_t(offset + k)] = x;
            if (x >= n && y >= m) {
                result.editSteps = d;
                return result;
            }
        }
        result.trace.appendRow(v, offset, d);
    }
    return std::nullopt;
}

// Walks back from the end through the trace and emits the script in order.
QList<DiffLine> backtrack(const SearchResult& search, const QStringList& a, const QStringList& b)
{
    QList<DiffLine> reversed;
    int x = int(a.size());
    int y = int(b.size());
    for (int d = search.editSteps; d >= 0; --d) {
        const int k = x - y;
        const int previousK = comesDown(k, d, search.trace.at(d - 1, k - 1), search.trace.at(d - 1, k + 1))
            ? k + 1
            : k - 1;
        const int previousX = search.trace.at(d - 1, previousK);
        const int previousY = previousX - previousK;
        for (; x > previousX && y > previousY; --x, --y)
            reversed.append({DiffLine::Kind::unchanged, a[x - 1]});
        if (d > 0) {
            reversed.append(x == previousX ? DiffLine{DiffLine::Kind::added, b[previousY]}
                                           : DiffLine{DiffLine::Kind::removed, a[previousX]});
        }
        x = previousX;
        y = previousY;
    }
    std::reverse(reversed.begin(), reversed.end());
    return reversed;
}

// The number of leading and of trailing lines the two texts share; the two
// never overlap.
struct CommonEnds {
    qsizetype prefix = 0;
    qsizetype suffix = 0;
};

CommonEnds commonEnds(const QStringList& a, const QStringList& b)
{
    const qsizetype shorter = std::min(a.size(), b.size());
    CommonEnds ends;
    while (ends.prefix < shorter && a[ends.prefix] == b[ends.prefix])
        ++ends.prefix;
    while (ends.suffix < shorter - ends.prefix && a[a.size() - 1 - ends.suffix] == b[b.size() - 1 - ends.suffix])
        ++ends.suffix;
    return ends;
}

// True when no script between the middles (the texts without their common
// ends) can have at most `maxSteps` edits. Every middle line without an equal
// line in the other middle is an edit, so counting lines by hash gives a lower
// bound on the edits (a collision can only lower it). This spares a rewrite of
// every line, such as a change of all line endings, the search up to the
// ceiling.
bool certainlyAbove(int maxSteps, const HashedLines& lines, const CommonEnds& ends)
{
    const auto middle = [&ends](std::span<const std::size_t> hashes) {
        return hashes.subspan(std::size_t(ends.prefix), hashes.size() - std::size_t(ends.prefix + ends.suffix));
    };
    const std::span<const std::size_t> middleA = middle(lines.hashesOfA());
    const std::span<const std::size_t> middleB = middle(lines.hashesOfB());
    if (middleA.size() + middleB.size() <= std::size_t(maxSteps))
        return false;
    std::unordered_map<std::size_t, qsizetype> unmatched;
    for (std::size_t hash : middleA)
        ++unmatched[hash];
    std::size_t matches = 0;
    for (std::size_t hash : middleB) {
        const auto found = unmatched.find(hash);
        if (found != unmatched.end() && found->second > 0) {
            --found->second;
            ++matches;
        }
    }
    return middleA.size() + middleB.size() - 2 * matches > std::size_t(maxSteps);
}

// A correct but not shortest script for texts too different to search: the
// common leading and trailing lines kept, everything between replaced.
QList<DiffLine> replaceMiddle(const QStringList& a, const QStringList& b, const CommonEnds& ends)
{
    QList<DiffLine> result;
    result.reserve(a.size() + b.size() - ends.prefix - ends.suffix);
    for (qsizetype i = 0; i < ends.prefix; ++i)
        result.append({DiffLine::Kind::unchanged, a[i]});
    for (qsizetype i = ends.prefix; i < a.size() - ends.suffix; ++i)
        result.append({DiffLine::Kind::removed, a[i]});
    for (qsizetype i = ends.prefix; i < b.size() - ends.suffix; ++i)
        result.append({DiffLine::Kind::added, b[i]});
    for (qsizetype i = a.size() - ends.suffix; i < a.size(); ++i)
        result.append({DiffLine::Kind::unchanged, a[i]});
    return result;
}

QList<DiffLine> allUnchanged(const QStringList& lines)
{
    QList<DiffLine> result;
    result.reserve(lines.size());
    for (const QString& line : lines)
        result.append({DiffLine::Kind::unchanged, line});
    return result;
}

} // namespace

QList<DiffLine> RevisionStore::myersDiff(const QString& oldText, const QString& newText)
{
    const QStringList a = oldText.split(u'\n');
    if (oldText == newText)
        return allUnchanged(a);
    const QStringList b = newText.split(u'\n');
    const CommonEnds ends = commonEnds(a, b);
    // Line positions are ints in the search; texts with more lines than that
    // could never be searched within the ceiling anyway.
    if (a.size() + b.size() > INT_MAX / 2)
        return replaceMiddle(a, b, ends);
    const HashedLines lines(a, b);
    if (certainlyAbove(myersMaxEditSteps, lines, ends))
        return replaceMiddle(a, b, ends);
    const std::optional<SearchResult> search = forwardSearch(lines, myersMaxEditSteps);
    return search ? backtrack(*search, a, b) : replaceMiddle(a, b, ends);
}
