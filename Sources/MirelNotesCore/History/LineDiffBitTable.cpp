#include "LineDiffBitTable.h"

#include <algorithm>
#include <bit>
#include <numeric>

namespace {

constexpr int bitsPerWord = 64;

int wordsFor(int bits)
{
    return (bits + bitsPerWord - 1) / bitsPerWord;
}

// prefix[w] = the set bits in words[0 .. w). Built for one processor
// instruction where the machine has it (the portable build cannot assume it;
// the library routine otherwise called takes most of the walk back's time).
__attribute__((target_clones("popcnt", "default"))) void countOnesBefore(const std::uint64_t* words, std::size_t count,
                                                                          int* prefix)
{
    prefix[0] = 0;
    for (std::size_t w = 0; w < count; ++w)
        prefix[w + 1] = prefix[w] + std::popcount(words[w]);
}

} // namespace

LineDiffBitTable::LineDiffBitTable(const LineDiffLines& diffLines, LineDiffRange diffRange)
    : lines(diffLines), range(diffRange), words(wordsFor(diffRange.m()))
{
    indexNewLines();
    matches.assign(std::size_t(words), 0);
    const int n = range.n();
    std::vector<Word> row(std::size_t(words), ~Word(0));
    checkpoints.reserve(std::size_t(n / checkpointInterval + 1) * std::size_t(words));
    for (int x = 0;; ++x) {
        if (x % checkpointInterval == 0)
            checkpoints.insert(checkpoints.end(), row.begin(), row.end());
        if (x == n)
            break;
        advance(row.data(), x);
    }
    int ones = 0;
    for (int w = 0; w < words; ++w)
        ones += std::popcount(row[std::size_t(w)]);
    // The bits past the last new line stay set and are not lines.
    ones -= words * bitsPerWord - range.m();
    const int common = range.m() - ones;
    steps = n + range.m() - 2 * common;
}

long long LineDiffBitTable::cost(LineDiffRange range)
{
    return (long long)range.n() * wordsFor(range.m()) + range.n() + range.m();
}

void LineDiffBitTable::indexNewLines()
{
    firstPosition.assign(std::size_t(lines.classes) + 1, 0);
    const int* b = lines.idsB.data() + range.b0;
    for (int j = 0; j < range.m(); ++j)
        ++firstPosition[std::size_t(b[j]) + 1];
    std::partial_sum(firstPosition.begin(), firstPosition.end(), firstPosition.begin());
    positions.resize(std::size_t(range.m()));
    std::vector<int> next(firstPosition.begin(), firstPosition.end() - 1);
    for (int j = 0; j < range.m(); ++j)
        positions[std::size_t(next[std::size_t(b[j])]++)] = j;
    // A line that comes back often, such as the blank line, would set and
    // clear thousands of bits per row: its bits are set once. At most m / words
    // classes qualify, so this holds at most m words.
    const int denseCount = std::max(words, 16);
    denseMaskOf.assign(std::size_t(lines.classes), -1);
    for (int id = 0; id < lines.classes; ++id) {
        const int begin = firstPosition[std::size_t(id)];
        const int end = firstPosition[std::size_t(id) + 1];
        if (end - begin < denseCount)
            continue;
        denseMaskOf[std::size_t(id)] = int(denseMasks.size());
        denseMasks.resize(denseMasks.size() + std::size_t(words), 0);
        Word* mask = denseMasks.data() + denseMaskOf[std::size_t(id)];
        for (int i = begin; i < end; ++i)
            mask[positions[std::size_t(i)] / bitsPerWord] |= Word(1) << (positions[std::size_t(i)] % bitsPerWord);
    }
}

// Row' = (Row + (Row & M)) | (Row & ~M), M the new lines equal to old line x,
// the sum carried across words. Words below the first match keep their bits,
// and so do those above the last once no carry is left: a line with few
// matches touches few words, a line with none leaves the row as it is.
void LineDiffBitTable::advance(Word* row, int x)
{
    const std::size_t id = std::size_t(lines.idsA[std::size_t(range.a0 + x)]);
    const int* begin = positions.data() + firstPosition[id];
    const int* end = positions.data() + firstPosition[id + 1];
    if (begin == end)
        return;
    const bool dense = denseMaskOf[id] >= 0;
    Word* mask = dense ? denseMasks.data() + denseMaskOf[id] : matches.data();
    if (!dense) {
        for (const int* p = begin; p != end; ++p)
            mask[*p / bitsPerWord] |= Word(1) << (*p % bitsPerWord);
    }
    const int last = *(end - 1) / bitsPerWord;
    bool carry = false;
    int w = *begin / bitsPerWord;
    for (; w <= last; ++w) {
        const Word v = row[w];
        const Word m = mask[w];
        if (!dense)
            mask[w] = 0;
        Word sum = 0;
        const bool carried = __builtin_add_overflow(v, v & m, &sum);
        carry = __builtin_add_overflow(sum, Word(carry), &sum) || carried;
        row[w] = sum | (v & ~m);
    }
    for (; carry && w < words; ++w) {
        const Word v = row[w];
        carry = v == ~Word(0);
        row[w] = (v + 1) | v;
    }
}

int LineDiffBitTable::onesBefore(const Word* row, const int* prefix, int y)
{
    const int word = y / bitsPerWord;
    const int bit = y % bitsPerWord;
    return prefix[word] + (bit == 0 ? 0 : std::popcount(row[word] & ((Word(1) << bit) - 1)));
}

void LineDiffBitTable::loadBlock(int row)
{
    if (blockFirst >= 0 && row >= blockFirst && row <= blockFirst + checkpointInterval)
        return;
    // A block holds a kept row and the rows after it up to the next kept one,
    // so rows x and x - 1, which the walk back reads together, share a block.
    blockFirst = row == 0 ? 0 : (row - 1) / checkpointInterval * checkpointInterval;
    const int rows = std::min(checkpointInterval, range.n() - blockFirst) + 1;
    const std::size_t width = std::size_t(words);
    block.resize(std::size_t(rows) * width);
    blockPrefix.resize(std::size_t(rows) * (width + 1));
    const auto kept = checkpoints.begin() + std::ptrdiff_t(std::size_t(blockFirst / checkpointInterval) * width);
    std::copy(kept, kept + std::ptrdiff_t(width), block.begin());
    for (int i = 0; i < rows; ++i) {
        Word* current = block.data() + std::size_t(i) * width;
        if (i > 0) {
            std::copy(current - width, current, current);
            advance(current, blockFirst + i - 1);
        }
        countOnesBefore(current, width, blockPrefix.data() + std::size_t(i) * (width + 1));
    }
}

int LineDiffBitTable::lcs(int x, int y)
{
    loadBlock(x);
    const std::size_t i = std::size_t(x - blockFirst);
    return y - onesBefore(block.data() + i * std::size_t(words), blockPrefix.data() + i * std::size_t(words + 1), y);
}

// The step into the landing point (t, t - k) of diagonal k at `step`, if a
// point that the previous step reaches leads there.
LineDiffBitTable::Move LineDiffBitTable::moveInto(int t, int k, int step)
{
    const int y = t - k;
    if (k != step && y >= 1 && distance(t, y - 1) <= step - 1)
        return Move::down;
    if (k != -step && t >= 1 && y >= 0 && distance(t - 1, y) <= step - 1)
        return Move::right;
    return Move::none;
}

void LineDiffBitTable::appendScript(LineDiffScript& out)
{
    // Written from the script's last slot back, as the walk goes.
    const int length = (range.n() + range.m() + steps) / 2;
    DiffLine::Kind* const first = out.appendSlots(length);
    DiffLine::Kind* slot = first + length;
    int x = range.n();
    int y = range.m();
    for (int d = steps; d > 0; --d) {
        const int k = x - y;
        int t = x;
        Move move = moveInto(t, k, d);
        while (move == Move::none && t > 0)
            move = moveInto(--t, k, d);
        Q_ASSERT(move != Move::none);
        for (; x > t; --x, --y)
            *--slot = DiffLine::Kind::unchanged;
        if (move == Move::down) {
            *--slot = DiffLine::Kind::added;
            --y;
        } else {
            *--slot = DiffLine::Kind::removed;
            --x;
        }
    }
    for (; x > 0; --x)
        *--slot = DiffLine::Kind::unchanged;
    Q_ASSERT(slot == first);
}
