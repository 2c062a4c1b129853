#include "MirelNotesCore/Markdown/InlineIndex.h"

#include <algorithm>
#include <bit>
#include <string_view>

namespace {

bool isLocalPartCode(char16_t c)
{
    return c == u'.' || c == u'_' || c == u'%' || c == u'+' || c == u'-';
}

bool isDomainCode(char16_t c)
{
    return c == u'.' || c == u'-';
}

// The index of the first entry of list whose key is at or after k; list is
// sorted by key. The scan asks about positions in increasing order nearly
// always, so the search gallops on from where the last one ended (cursor): a
// pass over a slice costs O(1) per question instead of a binary search over
// a list that may span a megabyte. A question behind the cursor gallops from
// the start, in O(log n).
template <typename T, typename Key>
size_t firstAtOrAfter(const std::vector<T>& list, int k, size_t& cursor, Key key)
{
    const size_t size = list.size();
    size_t low = cursor <= size && (cursor == 0 || key(list[cursor - 1]) < k) ? cursor : 0;
    size_t high = low;
    for (size_t step = 1; high < size && key(list[high]) < k; step *= 2) {
        low = high + 1;
        high = std::min(size, low + step);
    }
    const auto first = list.begin();
    cursor = size_t(std::partition_point(first + std::ptrdiff_t(low), first + std::ptrdiff_t(high),
                                         [k, key](const T& entry) { return key(entry) < k; })
                    - first);
    return cursor;
}

int itself(int value)
{
    return value;
}

// The characters collect() has anything to do with.
bool isMarked(char16_t c)
{
    return std::u16string_view(u"]>\"'|@\n.~=:*_`[()\\").find(c) != std::u16string_view::npos;
}

} // namespace

const std::array<int, size_t(InlineIndex::Mark::count)> InlineIndex::s_markLength = [] {
    std::array<int, size_t(Mark::count)> lengths{};
    lengths.fill(1);
    for (Mark mark : {Mark::closeWiki, Mark::tildes, Mark::equals, Mark::doubleStar, Mark::doubleUnderscore})
        lengths[size_t(mark)] = 2;
    for (Mark mark : {Mark::scheme, Mark::tripleStar, Mark::tripleUnderscore})
        lengths[size_t(mark)] = 3;
    return lengths;
}();

const std::array<std::uint8_t, 128> InlineIndex::s_asciiClass = [] {
    std::array<std::uint8_t, 128> table{};
    for (char16_t c = 0; c < 128; ++c) {
        const bool letterOrDigit = CharClass::isLetter(c) || CharClass::isNumeric(c);
        table[c] = std::uint8_t((CharClass::isLetter(c) ? letterBit : 0) | (CharClass::isNumeric(c) ? numericBit : 0)
                                | (CharClass::isWhiteSpace(c) ? whiteSpaceBit : 0)
                                | (CharClass::isHorizontalSpace(c) ? horizontalSpaceBit : 0)
                                | (letterOrDigit || isLocalPartCode(c) ? localPartBit : 0)
                                | (letterOrDigit || isDomainCode(c) ? domainBit : 0)
                                | (isMarked(c) ? markedBit : 0));
    }
    return table;
}();

void InlineIndex::reset(const TextClusters& text, TextRange slice)
{
    clear();
    m_text = &text;
    m_chars = reinterpret_cast<const char16_t*>(text.text().constData()) + slice.start;
    m_start = slice.start;
    m_size = int(slice.length());
    m_ascii = isAsciiSlice();
    collect();
}

namespace {

// Empties list; one that a huge slice grew past 4 MB is given back rather
// than kept (up to that size, reuse saves the page faults of fresh memory,
// which dominate the cost of a megabyte paragraph).
template <typename T>
void empty(std::vector<T>& list)
{
    constexpr size_t keptBytes = size_t(4) << 20;
    if (list.capacity() * sizeof(T) > keptBytes)
        std::vector<T>().swap(list);
    else
        list.clear();
}

} // namespace

// Empties only the lists the last slice filled: most slices are short and
// fill few of them, and clearing them all was a quarter of the time of a
// short paragraph.
void InlineIndex::clear()
{
    for (std::uint32_t touched = m_touchedMarks; touched != 0; touched &= touched - 1) {
        const auto mark = size_t(std::countr_zero(touched));
        empty(m_marks[mark]);
        m_markCursor[mark] = 0;
    }
    m_touchedMarks = 0;
    if (!m_touchedRuns)
        return;
    m_touchedRuns = false;
    for (Runs* runs : {&m_starRuns, &m_oddStarRuns, &m_underscoreRuns, &m_oddUnderscoreRuns, &m_backtickRuns}) {
        empty(runs->list);
        runs->cursor = 0;
    }
    empty(m_backtickRunsByLength);
    for (Nesting* nesting : {&m_brackets, &m_parens}) {
        empty(nesting->bracketAt);
        empty(nesting->levelAfter);
        empty(nesting->closers);
        nesting->level = 0;
        nesting->cursor = 0;
    }
}

// Between two ASCII characters there is a cluster boundary unless they are
// CR LF, so in a slice of ASCII without CR LF every code unit is a cluster.
bool InlineIndex::isAsciiSlice() const
{
    bool carriageReturn = false;
    if (TextClusters::asciiRunEnd(m_chars, 0, m_size, carriageReturn) < m_size)
        return false;
    for (int i = 1; carriageReturn && i < m_size; ++i) {
        if (m_chars[i] == u'\n' && m_chars[i - 1] == u'\r')
            return false;
    }
    return true;
}

std::uint8_t InlineIndex::classAt(int k) const
{
    const char16_t c = m_chars[k];
    const qsizetype pos = m_start + k;
    if (!m_text->isBoundary(pos))
        return 0;
    return c < 0x80 ? asciiClass(c) : classOf(m_text->codePoint(pos));
}

std::uint8_t InlineIndex::classOf(char32_t point)
{
    return std::uint8_t((CharClass::isLetter(point) ? letterBit : 0) | (CharClass::isNumeric(point) ? numericBit : 0)
                        | (CharClass::isWhiteSpace(point) ? whiteSpaceBit : 0)
                        | (CharClass::isHorizontalSpace(point) ? horizontalSpaceBit : 0));
}

// One pass over the code units fills every list. A character is escaped when
// an odd run of backslashes precedes it.
void InlineIndex::collect()
{
    int backslashes = 0;
    int runEnd = 0;
    const int size = m_size;
    for (int k = 0; k < size; ++k) {
        if (!isMarkedUnit(m_chars[k])) {
            // Most characters mark nothing: pass them at once.
            while (k + 1 < size && !isMarkedUnit(m_chars[k + 1]))
                ++k;
            backslashes = 0;
            continue;
        }
        const char16_t c = code(k);
        if (c < 0x80 && !(asciiClass(c) & markedBit)) {
            backslashes = 0;
            continue;
        }
        const bool escaped = backslashes % 2 == 1;
        addMarksAt(k, c, escaped);
        if ((c == u'*' || c == u'_' || c == u'`') && k >= runEnd)
            runEnd = addRunAt(k, c, escaped);
        if (!escaped && (c == u'[' || c == u']'))
            addNestingAt(m_brackets, k, c == u'[');
        if (!escaped && (c == u'(' || c == u')'))
            addNestingAt(m_parens, k, c == u'(');
        backslashes = c == u'\\' ? backslashes + 1 : 0;
    }
    for (const Run& run : m_backtickRuns.list)
        m_backtickRunsByLength.emplace_back(run.end - run.start, run.start);
    std::sort(m_backtickRunsByLength.begin(), m_backtickRunsByLength.end());
    std::sort(m_brackets.closers.begin(), m_brackets.closers.end());
    std::sort(m_parens.closers.begin(), m_parens.closers.end());
}

// The marks that start at k. "**" and "***" (and "__", "___") count only where
// no backslash escapes their first character.
void InlineIndex::addMarksAt(int k, char16_t c, bool escaped)
{
    const auto add = [this, k](Mark mark) {
        m_marks[size_t(mark)].push_back(k);
        m_touchedMarks |= std::uint32_t(1) << unsigned(mark);
    };
    const char16_t next = code(k + 1);
    switch (c) {
    case u']':
        add(Mark::closeBracket);
        if (next == u']')
            add(Mark::closeWiki);
        break;
    case u'>': add(Mark::greater); break;
    case u'"': add(Mark::doubleQuote); break;
    case u'\'': add(Mark::singleQuote); break;
    case u'|': add(Mark::bar); break;
    case u'@': add(Mark::at); break;
    case u'\n': add(Mark::lineFeed); break;
    case u'.': add(Mark::dot); break;
    case u'~':
        if (next == u'~')
            add(Mark::tildes);
        break;
    case u'=':
        if (next == u'=')
            add(Mark::equals);
        break;
    case u':':
        add(Mark::colon);
        if (next == u'/' && code(k + 2) == u'/')
            add(Mark::scheme);
        break;
    case u'*':
    case u'_':
        if (escaped || next != c)
            break;
        if (code(k + 2) == c)
            add(c == u'*' ? Mark::tripleStar : Mark::tripleUnderscore);
        add(c == u'*' ? Mark::doubleStar : Mark::doubleUnderscore);
        break;
    default:
        break;
    }
}

// Records the run of c that starts at k and returns its end. An escaped
// first delimiter is no part of the run a closer search sees.
int InlineIndex::addRunAt(int k, char16_t c, bool escaped)
{
    int end = k + 1;
    while (end < m_size && code(end) == c)
        ++end;
    const Run run{c != u'`' && escaped ? k + 1 : k, end};
    if (run.end <= run.start)
        return end;
    m_touchedRuns = true;
    Runs& runs = c == u'*' ? m_starRuns : c == u'_' ? m_underscoreRuns : m_backtickRuns;
    runs.list.push_back(run);
    if (c != u'`' && (run.end - run.start) % 2 == 1)
        (c == u'*' ? m_oddStarRuns : m_oddUnderscoreRuns).list.push_back(run);
    return end;
}

void InlineIndex::addNestingAt(Nesting& nesting, int k, bool opens)
{
    m_touchedRuns = true;
    nesting.level += opens ? 1 : -1;
    nesting.bracketAt.push_back(k);
    nesting.levelAfter.push_back(nesting.level);
    if (!opens)
        nesting.closers.emplace_back(nesting.level, k);
}

int InlineIndex::Nesting::levelBefore(int k) const
{
    const size_t at = firstAtOrAfter(bracketAt, k, cursor, itself);
    return at == 0 ? 0 : levelAfter[at - 1];
}

// The scan from `from` stops at the first closer that takes the level below
// the one it started at; since the level moves by one per bracket, that is the
// first closer after `from` whose level after it is one lower.
int InlineIndex::Nesting::findClose(int from, int limit) const
{
    const int target = levelBefore(from) - 1;
    const auto it = std::lower_bound(closers.begin(), closers.end(), std::make_pair(target, from));
    if (it == closers.end() || it->first != target || it->second >= limit)
        return -1;
    return it->second;
}

int InlineIndex::find(Mark mark, int from, int limit) const
{
    const std::vector<int>& list = m_marks[size_t(mark)];
    const size_t at = firstAtOrAfter(list, from, m_markCursor[size_t(mark)], itself);
    if (at == list.size() || list[at] + s_markLength[size_t(mark)] > limit)
        return -1;
    return list[at];
}

const InlineIndex::Run* InlineIndex::runHolding(const Runs& runs, int k)
{
    const size_t after = firstAtOrAfter(runs.list, k + 1, runs.cursor, runStart);
    if (after == 0 || k >= runs.list[after - 1].end)
        return nullptr;
    return &runs.list[after - 1];
}

bool InlineIndex::isLocalPartChar(int k) const
{
    if (m_ascii)
        return hasClass(k, localPartBit);
    if (k < 0 || k >= m_size)
        return false;
    return !isClusterStart(k) || isLetter(k) || isNumeric(k) || isLocalPartCode(code(k));
}

bool InlineIndex::isDomainChar(int k) const
{
    if (m_ascii)
        return hasClass(k, domainBit);
    if (k < 0 || k >= m_size)
        return false;
    return !isClusterStart(k) || isLetter(k) || isNumeric(k) || isDomainCode(code(k));
}

// Scanning a run of delimiters from its start, pairs are passed over, so the
// run yields its last delimiter exactly when its length is odd. Runs before
// limit count whole; the one that limit cuts counts only up to limit.
int InlineIndex::findSingleCloser(char16_t delimiter, int from, int limit) const
{
    const Runs& runs = delimiter == u'*' ? m_starRuns : m_underscoreRuns;
    const Runs& odd = delimiter == u'*' ? m_oddStarRuns : m_oddUnderscoreRuns;
    const size_t at = firstAtOrAfter(odd.list, from, odd.cursor, runStart);
    if (at < odd.list.size() && odd.list[at].end <= limit)
        return odd.list[at].end - 1;
    const Run* cut = runHolding(runs, limit - 1);
    if (cut && cut->end > limit && cut->start >= from && (limit - cut->start) % 2 == 1)
        return limit - 1;
    return -1;
}

int InlineIndex::findMatchingBracket(int from, int limit) const
{
    return m_brackets.findClose(from, limit);
}

int InlineIndex::findMatchingParen(int from, int limit) const
{
    return m_parens.findClose(from, limit);
}

int InlineIndex::backtickRunEnd(int k, int limit) const
{
    const Run* run = runHolding(m_backtickRuns, k);
    return std::min(run ? run->end : k + 1, limit);
}

int InlineIndex::findBacktickRun(int length, int from, int limit) const
{
    const auto it = std::lower_bound(m_backtickRunsByLength.begin(), m_backtickRunsByLength.end(),
                                     std::make_pair(length, from));
    if (it != m_backtickRunsByLength.end() && it->first == length && it->second + length <= limit)
        return it->second;
    const Run* cut = runHolding(m_backtickRuns, limit - 1);
    if (cut && cut->end > limit && cut->start >= from && limit - cut->start == length)
        return cut->start;
    return -1;
}
