#include "RevisionStore.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

// The lines of both texts as small numbers (equal lines, equal numbers), so the
// search compares integers instead of strings.
struct InternedLines {
    std::vector<int> a;
    std::vector<int> b;
};

InternedLines intern(const QStringList& a, const QStringList& b)
{
    QHash<QString, int> ids;
    const auto idsOf = [&ids](const QStringList& lines) {
        std::vector<int> result;
        result.reserve(std::size_t(lines.size()));
        for (const QString& line : lines) {
            auto found = ids.constFind(line);
            if (found == ids.constEnd())
                found = ids.insert(line, int(ids.size()));
            result.push_back(*found);
        }
        return result;
    };
    InternedLines lines;
    lines.a = idsOf(a);
    lines.b = idsOf(b);
    return lines;
}

// The rows of the diagonal table after each finished step. Row e holds the
// furthest x on the diagonals -e, -e + 2, ..., e: the only entries that the
// next step (and the backtrack through it) can read. Rows sit end to end in one
// flat array, so the trace of D steps takes D(D + 1)/2 integers.
class SearchTrace {
public:
    void appendRow(const std::vector<int>& v, int offset, int step)
    {
        for (int k = -step; k <= step; k += 2)
            values.push_back(v[std::size_t(offset + k)]);
    }

    // Diagonal k of row `step`; before the first step every diagonal reads 0.
    int at(int step, int k) const
    {
        if (step < 0)
            return 0;
        const std::size_t rowStart = std::size_t(step) * std::size_t(step + 1) / 2;
        return values[rowStart + std::size_t((k + step) / 2)];
    }

private:
    std::vector<std::int32_t> values;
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
std::optional<SearchResult> forwardSearch(const InternedLines& lines, int maxSteps)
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
            while (x < n && y < m && lines.a[std::size_t(x)] == lines.b[std::size_t(y)]) {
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

// A correct but not shortest script for texts too different to search: the
// common leading and trailing lines kept, everything between replaced.
QList<DiffLine> replaceMiddle(const QStringList& a, const QStringList& b)
{
    const qsizetype shorter = std::min(a.size(), b.size());
    qsizetype prefix = 0;
    while (prefix < shorter && a[prefix] == b[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
        ++suffix;

    QList<DiffLine> result;
    result.reserve(a.size() + b.size() - prefix - suffix);
    for (qsizetype i = 0; i < prefix; ++i)
        result.append({DiffLine::Kind::unchanged, a[i]});
    for (qsizetype i = prefix; i < a.size() - suffix; ++i)
        result.append({DiffLine::Kind::removed, a[i]});
    for (qsizetype i = prefix; i < b.size() - suffix; ++i)
        result.append({DiffLine::Kind::added, b[i]});
    for (qsizetype i = a.size() - suffix; i < a.size(); ++i)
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
    // Line positions are ints in the search; texts with more lines than that
    // cannot be searched anyway.
    if (a.size() + b.size() > INT_MAX / 2)
        return replaceMiddle(a, b);
    const std::optional<SearchResult> search = forwardSearch(intern(a, b), myersMaxEditSteps);
    return search ? backtrack(*search, a, b) : replaceMiddle(a, b);
}
