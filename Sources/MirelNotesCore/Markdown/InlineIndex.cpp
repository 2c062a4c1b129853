#include "MirelNotesCore/Markdown/InlineIndex.h"

#include "MirelNotesCore/Markdown/CodeUnitSearch.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// CodeUnitSearch::findEither for a unit that most often lies a few units on,
// as a short label's "]" does: those are read one by one before a search of
// eight units a step is set up.
qsizetype findEitherNear(const char16_t* chars, qsizetype from, qsizetype stop, char16_t a, char16_t b)
{
    constexpr qsizetype unitsReadAlone = 4;
    for (const qsizetype head = std::min(stop, from + unitsReadAlone); from < head; ++from) {
        if (chars[from] == a || chars[from] == b)
            return from;
    }
    return CodeUnitSearch::findEither(chars, from, stop, a, b);
}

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
// Looks in list's entries [begin, end) only, where several sorted groups
// share one list (and one cursor, which a question of another group starts
// afresh at its group's first entry).
template <typename T, typename Key>
size_t firstAtOrAfter(const std::vector<T>& list, size_t begin, size_t end, int k, size_t& cursor, Key key)
{
    size_t low = cursor >= begin && cursor <= end && (cursor == begin || key(list[cursor - 1]) < k) ? cursor : begin;
    size_t high = low;
    for (size_t step = 1; high < end && key(list[high]) < k; step *= 2) {
        low = high + 1;
        high = std::min(end, low + step);
    }
    const auto first = list.begin();
    cursor = size_t(std::partition_point(first + std::ptrdiff_t(low), first + std::ptrdiff_t(high),
                                         [k, key](const T& entry) { return key(entry) < k; })
                    - first);
    return cursor;
}

template <typename T, typename Key>
size_t firstAtOrAfter(const std::vector<T>& list, int k, size_t& cursor, Key key)
{
    return firstAtOrAfter(list, 0, list.size(), k, cursor, key);
}

int itself(int value)
{
    return value;
}

// The characters collect() has anything to do with.
bool isMarked(char16_t c)
{
    return std::u16string_view(u"]>\"'@\n~=:*_`\\").find(c) != std::u16string_view::npos;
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

const std::array<char16_t, size_t(InlineIndex::Mark::count)> InlineIndex::s_markFirstUnit = {
    u']', u'>', u'"', u'\'', u']', u'~', u'=', u':', u':', u'@', u'\n', u'*', u'_', u'*', u'_',
};

void InlineIndex::reset(const TextClusters& text, TextRange slice, Lookup lookup)
{
    // Most slices ask nothing of the lists, and leave nothing to clear.
    if (m_touchedMarks != 0 || m_touchedRuns)
        clear();
    m_text = &text;
    m_chars = reinterpret_cast<const char16_t*>(text.text().constData()) + slice.start;
    m_start = slice.start;
    m_size = int(slice.length());
    survey();
    m_built = false;
    m_gaveUp = false;
    m_unitsCounted = false;
    m_nearMisses = 0;
    m_nearEmphasisCredit = initialNearEmphasisCredit;
    m_oddRunAhead = {};
    m_oddRunsRead = 0;
    m_searched = 0;
    m_lookup = lookup;
    // Indexing costs a few times a plain search per code unit, so searches
    // that read a few times the slice already cost as much as the index. A
    // long slice gets no more than a short paragraph's worth: one with many
    // candidates would spend it on hits, each dearer than the index's entry.
    constexpr qsizetype budgetPerUnit = 2;
    constexpr qsizetype budgetBase = 256;
    constexpr qsizetype maxBudget = 2048;
    m_searchBudget = lookup == Lookup::searchOnly ? std::numeric_limits<qsizetype>::max()
                                                 : std::min(budgetPerUnit * m_size + budgetBase, maxBudget);
    if (lookup == Lookup::indexOnly)
        build();
}

void InlineIndex::build()
{
    m_built = true;
    collect();
}

namespace {

// The most storage a list keeps from slice to slice.
constexpr size_t keptListBytes = size_t(4) << 20;

// Empties list; one that a huge slice grew past keptListBytes is given back
// rather than kept (up to that size, reuse saves the page faults of fresh
// memory, which dominate the cost of a megabyte paragraph; beyond it, the
// allocator keeps the block for the next huge slice, see LargeBlockReuse).
template <typename T>
void empty(std::vector<T>& list)
{
    if (list.capacity() * sizeof(T) > keptListBytes)
        std::vector<T>().swap(list);
    else
        list.clear();
}

} // namespace

template <typename T>
void InlineIndex::grow(std::vector<T>& list, char16_t unit)
{
    size_t capacity = std::max<size_t>(2 * list.capacity(), 16);
    if (capacity * sizeof(T) > keptListBytes)
        capacity = std::max(list.size() + 1, size_t(unitCount(unit)));
    list.reserve(capacity);
}

// Four tables of counts, a code unit to each in turn, so that a run of one
// unit does not wait at every step on the count the step before wrote.
int InlineIndex::unitCount(char16_t unit)
{
    if (!m_unitsCounted) {
        std::array<std::array<int, 128>, 4> counts{};
        const auto add = [&counts](size_t table, char16_t c) { ++counts[table][c < 0x80 ? c : 0]; };
        int k = 0;
        for (; k + 4 <= m_size; k += 4) {
            add(0, m_chars[k]);
            add(1, m_chars[k + 1]);
            add(2, m_chars[k + 2]);
            add(3, m_chars[k + 3]);
        }
        for (; k < m_size; ++k)
            add(0, m_chars[k]);
        for (size_t c = 0; c < m_unitCounts.size(); ++c)
            m_unitCounts[c] = counts[0][c] + counts[1][c] + counts[2][c] + counts[3][c];
        m_unitsCounted = true;
    }
    return unit < 0x80 ? m_unitCounts[unit] : m_size;
}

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
    empty(m_backtickStartsByLength);
    empty(m_backtickGroupStarts);
    m_backtickGroupCursor = 0;
    for (Nesting* nesting : {&m_brackets, &m_parens}) {
        empty(nesting->brackets);
        empty(nesting->unclosed);
        nesting->firstDrop = -1;
        nesting->origin = -1;
        nesting->cursor = 0;
    }
}

// Between two ASCII characters there is a cluster boundary unless they are
// CR LF, so in a slice of ASCII without CR LF every code unit is a cluster.
// Nearly every slice asks where its first "@" is (an e-mail address needs
// one), so one pass finds both, eight code units a step where SSE2 is there;
// the rare steps that hold a unit of interest are read one by one.
void InlineIndex::survey()
{
    bool nonAscii = false;
    bool carriageReturn = false;
    int atSign = -1;
    // Reads [from, to) one unit at a time; true once nothing more is to learn
    // (a unit is not ASCII, so a CR no longer matters, and an "@" is found).
    const auto read = [&](int from, int to) {
        for (int k = from; k < to; ++k) {
            const char16_t c = m_chars[k];
            nonAscii = nonAscii || c >= 0x80;
            carriageReturn = carriageReturn || c == u'\r';
            if (c == u'@' && atSign < 0)
                atSign = k;
        }
        return nonAscii && atSign >= 0;
    };
#if defined(__SSE2__)
    // Eight units at a time; the last eight overlap the ones before rather
    // than being read one by one (reading a unit twice changes nothing).
    // Once the first "@" is known, later ones are of no interest: the unit
    // looked for in its place becomes a second CR, so a slice with an "@"
    // every few units still reads them eight at a time.
    __m128i wanted = _mm_set1_epi16(u'@');
    const auto readEight = [&](int from) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_chars + from));
        const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(short(0xFF80))), _mm_setzero_si128());
        const __m128i marked = _mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16(u'\r')), _mm_cmpeq_epi16(units, wanted));
        if (((_mm_movemask_epi8(ascii) ^ 0xFFFF) | _mm_movemask_epi8(marked)) == 0)
            return false;
        if (read(from, from + 8))
            return true;
        if (atSign >= 0)
            wanted = _mm_set1_epi16(u'\r');
        return false;
    };
    if (m_size < 8) {
        read(0, m_size);
    } else {
        int k = 0;
        while (k + 8 < m_size && !readEight(k))
            k += 8;
        if (k + 8 >= m_size)
            readEight(m_size - 8);
    }
#else
    read(0, m_size);
#endif
    m_firstAtSign = atSign;
    m_ascii = !nonAscii;
    for (int i = 1; m_ascii && carriageReturn && i < m_size; ++i) {
        if (m_chars[i] == u'\n' && m_chars[i - 1] == u'\r')
            m_ascii = false;
    }
}

char16_t InlineIndex::clusterCode(int k, char16_t c) const
{
    return c < 0x80 && m_text->isChar(m_start + k, c) ? c : other;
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

// Records mark at every position in [from, to).
inline void InlineIndex::addMarksOfRun(Mark mark, int from, int to)
{
    std::vector<int>& list = m_marks[size_t(mark)];
    for (int k = from; k < to; ++k)
        append(list, k, s_markFirstUnit[size_t(mark)]);
    m_touchedMarks |= std::uint32_t(1) << unsigned(mark);
}

// Records the run of "*" or "_" (c) that starts at k, with the marks that
// start in it, and returns its end. A backslash escapes only its first
// delimiter, which is then no part of the run a closer search sees. Each
// delimiter but the last two (the last one) starts a tripled (doubled) mark.
// A run is read as a whole, in one call: dense emphasis meets a delimiter
// every few characters, and a call per delimiter cost more than its marks.
inline int InlineIndex::addDelimiterRunAt(int k, char16_t c, bool escaped)
{
    int end = k + 1;
    while (code(end) == c)
        ++end;
    const int first = escaped ? k + 1 : k;
    const int length = end - first;
    if (length == 0)
        return end;
    const bool star = c == u'*';
    m_touchedRuns = true;
    append((star ? m_starRuns : m_underscoreRuns).list, {first, end}, c);
    if (length % 2 == 1)
        append((star ? m_oddStarRuns : m_oddUnderscoreRuns).list, {first, end}, c);
    if (length >= 2)
        addMarksOfRun(star ? Mark::doubleStar : Mark::doubleUnderscore, first, end - 1);
    if (length >= 3)
        addMarksOfRun(star ? Mark::tripleStar : Mark::tripleUnderscore, first, end - 2);
    return end;
}

// One pass over the code units fills every list. A character is escaped when
// an odd run of backslashes precedes it.
void InlineIndex::collect()
{
    int backslashes = 0;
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
        // A run of delimiters or grave accents is recorded whole and passed
        // at once: no other list has anything at its inner positions.
        if (c == u'*' || c == u'_') {
            k = addDelimiterRunAt(k, c, escaped) - 1;
            backslashes = 0;
            continue;
        }
        if (c == u'`') {
            k = addBacktickRunAt(k) - 1;
            backslashes = 0;
            continue;
        }
        // A backslash marks nothing itself.
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        addMarksAt(k, c);
        backslashes = 0;
    }
    groupBacktickRuns();
}

// A counting sort of the runs by length: each group's size is counted at the
// entry of the group after it, and the sums of those give each group's first
// entry. Each start then goes to its group's next free entry, in text order,
// which leaves each group's entry at the next group's first; one shift back
// restores them.
void InlineIndex::groupBacktickRuns()
{
    const std::vector<Run>& runs = m_backtickRuns.list;
    if (runs.empty())
        return;
    int longest = 0;
    for (const Run& run : runs)
        longest = std::max(longest, run.end - run.start);
    m_backtickGroupStarts.assign(size_t(longest) + 2, 0);
    for (const Run& run : runs)
        ++m_backtickGroupStarts[size_t(run.end - run.start) + 1];
    for (size_t length = 1; length < m_backtickGroupStarts.size(); ++length)
        m_backtickGroupStarts[length] += m_backtickGroupStarts[length - 1];
    m_backtickStartsByLength.resize(runs.size());
    for (const Run& run : runs)
        m_backtickStartsByLength[size_t(m_backtickGroupStarts[size_t(run.end - run.start)]++)] = run.start;
    for (size_t length = m_backtickGroupStarts.size() - 1; length > 0; --length)
        m_backtickGroupStarts[length] = m_backtickGroupStarts[length - 1];
    m_backtickGroupStarts[0] = 0;
}

// The plain marks that start at k (addDelimiterRunAt records the emphasis
// closers).
void InlineIndex::addMarksAt(int k, char16_t c)
{
    const auto add = [this, k](Mark mark) {
        append(m_marks[size_t(mark)], k, s_markFirstUnit[size_t(mark)]);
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
    case u'@': add(Mark::at); break;
    case u'\n': add(Mark::lineFeed); break;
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
    default:
        break;
    }
}

// Records the run of grave accents that starts at k and returns its end.
int InlineIndex::addBacktickRunAt(int k)
{
    int end = k + 1;
    while (code(end) == u'`')
        ++end;
    m_touchedRuns = true;
    append(m_backtickRuns.list, {k, end}, u'`');
    return end;
}

// The level moves by one per bracket, so the brackets awaiting their closer
// have levels that never fall from the oldest to the newest, and a closer
// that brings the level to levelAfter is the one every newer bracket above
// that level awaits.
void InlineIndex::Nesting::add(int k, int levelAfter, bool closes)
{
    while (closes && !unclosed.empty() && unclosed.back().first > levelAfter) {
        const int index = unclosed.back().second;
        (index < 0 ? firstDrop : brackets[size_t(index)].closeAfter) = k;
        unclosed.pop_back();
    }
    unclosed.emplace_back(levelAfter, int(brackets.size()));
    brackets.push_back({k, -1});
}

// One pass over the brackets of the pair; a bracket counts where it is a
// whole cluster that no backslash escapes. A question behind the brackets
// kept has them kept again from the slice start, so a slice is read at most
// twice.
const InlineIndex::Nesting& InlineIndex::nestingOf(Nesting& nesting, char16_t open, char16_t close, int from)
{
    if (nesting.keeps(from))
        return nesting;
    nesting.origin = nesting.origin < 0 ? std::clamp(from, 0, m_size) : 0;
    nesting.brackets.clear();
    nesting.firstDrop = -1;
    nesting.cursor = 0;
    m_touchedRuns = true;
    nesting.unclosed.emplace_back(0, -1); // the origin
    int level = 0;
    for (int k = nesting.origin; k < m_size; ++k) {
        // Brackets often come in runs: the next unit is tried before a search.
        if (m_chars[k] != open && m_chars[k] != close) {
            k = int(CodeUnitSearch::findEither(m_chars, k, m_size, open, close));
            if (k == m_size)
                break;
        }
        const char16_t c = code(k);
        if ((c != open && c != close) || backslashesBefore(k) % 2 == 1)
            continue;
        level += c == open ? 1 : -1;
        nesting.add(k, level, c == close);
    }
    nesting.unclosed.clear();
    return nesting;
}

// The scan from `from` stops at the first closer that takes the level below
// the one it started at: the one the last bracket before from awaits.
int InlineIndex::Nesting::findClose(int from, int limit) const
{
    const size_t at = firstAtOrAfter(brackets, from, cursor, [](const Bracket& bracket) { return bracket.at; });
    const int found = at == 0 ? firstDrop : brackets[at - 1].closeAfter;
    return found < limit ? found : -1;
}

int InlineIndex::find(Mark mark, int from, int limit)
{
    // The survey knows the first "@", a mark wherever the slice is ASCII.
    if (mark == Mark::at && (m_firstAtSign < 0 || (m_ascii && from <= m_firstAtSign)))
        return m_firstAtSign >= 0 && m_firstAtSign < limit ? m_firstAtSign : -1;
    if (mark >= Mark::tripleStar) {
        if (const int near = nearEmphasis([&] { return nearDelimiterMark(mark, from, std::min(limit, m_size)); });
            near != notKnown)
            return near;
    }
    if (const auto found = searched([&] { return searchMark(mark, from, std::min(limit, m_size)); }))
        return *found;
    const std::vector<int>& list = m_marks[size_t(mark)];
    // Unmatched openers ask of a list whose last mark lies behind them.
    if (list.empty() || list.back() < from)
        return -1;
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

bool InlineIndex::isLocalPartCluster(int k) const
{
    if (k < 0 || k >= m_size)
        return false;
    return !isClusterStart(k) || isLetter(k) || isNumeric(k) || isLocalPartCode(code(k));
}

bool InlineIndex::isDomainCluster(int k) const
{
    if (k < 0 || k >= m_size)
        return false;
    return !isClusterStart(k) || isLetter(k) || isNumeric(k) || isDomainCode(code(k));
}

// Scanning a run of delimiters from its start, pairs are passed over, so the
// run yields its last delimiter exactly when its length is odd. Runs before
// limit count whole; the one that limit cuts counts only up to limit.
int InlineIndex::findSingleCloser(char16_t delimiter, int from, int limit)
{
    if (const int kept = rememberedSingleCloser(delimiter, from, std::min(limit, m_size)); kept != notKnown)
        return kept;
    if (const int near = nearEmphasis([&] { return nearSingleCloser(delimiter, from, std::min(limit, m_size)); });
        near != notKnown)
        return near;
    if (keepOddRunAhead(delimiter, from)) {
        if (const int kept = rememberedSingleCloser(delimiter, from, std::min(limit, m_size)); kept != notKnown)
            return kept;
    }
    const int answer = listedSingleCloser(delimiter, from, limit);
    rememberSingleCloser(delimiter, from, std::min(limit, m_size), answer);
    return answer;
}

int InlineIndex::listedSingleCloser(char16_t delimiter, int from, int limit)
{
    if (const auto found = searched([&] { return searchSingleCloser(delimiter, from, std::min(limit, m_size)); }))
        return *found;
    const Runs& runs = delimiter == u'*' ? m_starRuns : m_underscoreRuns;
    const Runs& odd = delimiter == u'*' ? m_oddStarRuns : m_oddUnderscoreRuns;
    // Delimiters between letters ask again and again where no odd run lies
    // ahead and limit cuts no run: both are told without a look-up.
    if (!odd.list.empty() && odd.list.back().start >= from) {
        const size_t at = firstAtOrAfter(odd.list, from, odd.cursor, runStart);
        if (odd.list[at].end <= limit)
            return odd.list[at].end - 1;
    }
    if (code(limit - 1) != delimiter || code(limit) != delimiter)
        return -1;
    const Run* cut = runHolding(runs, limit - 1);
    if (cut && cut->end > limit && cut->start >= from && (limit - cut->start) % 2 == 1)
        return limit - 1;
    return -1;
}

// The near search and the nesting use none of the lists, so they answer
// from the first question on (a direct search would spend the budget that
// decides whether the lists are built); only the search-only lookup, which
// the tests compare with them, searches.
int InlineIndex::findMatchingBracket(int from, int limit)
{
    if (m_lookup == Lookup::searchOnly)
        return searchMatchingClose(u'[', u']', from, std::min(limit, m_size));
    return matchingClose(m_brackets, u'[', u']', from, limit);
}

int InlineIndex::findMatchingParen(int from, int limit)
{
    if (m_lookup == Lookup::searchOnly)
        return searchMatchingClose(u'(', u')', from, std::min(limit, m_size));
    return matchingClose(m_parens, u'(', u')', from, limit);
}

// Most links close a few brackets after they open, so a question is first
// answered by reading that far; only a slice whose brackets often fail to
// close so near, or that asks from behind them, keeps its nesting.
int InlineIndex::matchingClose(Nesting& nesting, char16_t open, char16_t close, int from, int limit)
{
    if (!nesting.keeps(from) && m_nearMisses <= maxNearMisses) {
        if (const auto near = nearMatchingClose(open, close, from, std::min(limit, m_size)))
            return *near;
        ++m_nearMisses;
    }
    return nestingOf(nesting, open, close, from).findClose(from, limit);
}

// The answer of searchMatchingClose where it lies within a few brackets of
// from (or none does before limit), else nothing.
std::optional<int> InlineIndex::nearMatchingClose(char16_t open, char16_t close, int from, int limit) const
{
    constexpr int nearBrackets = 8;
    int depth = 0;
    int k = std::max(from, 0);
    for (int read = 0; read < nearBrackets; ++read, ++k) {
        k = int(findEitherNear(m_chars, k, limit, open, close));
        if (k >= limit)
            return -1;
        const char16_t c = code(k);
        if ((c != open && c != close) || backslashesBefore(k) % 2 == 1)
            continue;
        if (c == open)
            ++depth;
        else if (depth-- == 0)
            return k;
    }
    return std::nullopt;
}

// Read rather than looked up in the lists, indexed or not, and not charged to
// the budget: the scan asks once per run and goes on after it, so it reads
// each run once in all.
int InlineIndex::backtickRunEnd(int k, int limit)
{
    if (code(k) != u'`')
        return std::min(k + 1, limit);
    const int stop = std::min(limit, m_size);
    int end = k + 1;
    while (end < stop && code(end) == u'`')
        ++end;
    return end;
}

int InlineIndex::findBacktickRun(int length, int from, int limit)
{
    if (limit - from <= nearReach && m_lookup == Lookup::adaptive && m_ascii)
        return nearBacktickRun(length, std::max(from, 0), std::min(limit, m_size));
    if (const auto found = searched([&] { return searchBacktickRun(length, from, std::min(limit, m_size)); }))
        return *found;
    if (size_t(length) + 1 < m_backtickGroupStarts.size()) {
        const auto begin = size_t(m_backtickGroupStarts[size_t(length)]);
        const auto end = size_t(m_backtickGroupStarts[size_t(length) + 1]);
        const std::vector<int>& starts = m_backtickStartsByLength;
        if (begin < end && starts[end - 1] >= from) {
            const size_t at = firstAtOrAfter(starts, begin, end, from, m_backtickGroupCursor, itself);
            if (starts[at] + length <= limit)
                return starts[at];
        }
    }
    // Only a run that goes on past limit is cut there: a grave accent on
    // either side of it.
    if (limit >= m_size || code(limit) != u'`' || code(limit - 1) != u'`')
        return -1;
    const Run* cut = runHolding(m_backtickRuns, limit - 1);
    if (cut && cut->start >= from && limit - cut->start == length)
        return cut->start;
    return -1;
}

// The direct searches. Each reads forward from its question's start and stops
// at its answer, at limit, or where the budget runs out; past the budget it
// reads at most the run of delimiters or backslashes it is in, so a slice's
// searches read no more than the budget plus the slice once.

// The first position in [from, stop) holding code unit a or b, else stop
// (which must not pass the slice end); stop too when the budget ran out on
// the way, which sets m_gaveUp.
int InlineIndex::searchUnits(char16_t a, char16_t b, int from, int stop)
{
    from = std::max(from, 0);
    if (from >= stop)
        return stop;
    // Read no further than the budget allows; past it, the search gives up.
    const qsizetype left = std::max<qsizetype>(m_searchBudget - m_searched, 0);
    const int reach = left >= stop - from ? stop : from + int(left);
    const int hit = int(CodeUnitSearch::findEither(m_chars, from, reach, a, b));
    // A unit found costs the checks that follow and the next call, many
    // times the reading of one: a slice dense with candidates is indexed soon.
    constexpr int costOfHit = 32;
    m_searched += hit - from + (hit < reach ? costOfHit : 0);
    if (hit == reach && reach < stop) {
        m_gaveUp = true;
        return stop;
    }
    return hit;
}

// The end of the run of c that holds k, read no further than stop.
int InlineIndex::searchRunEnd(char16_t c, int k, int stop)
{
    int end = k;
    while (end < stop && code(end) == c)
        ++end;
    m_searched += end - k;
    return end;
}

// Whether an odd run of backslashes precedes k.
bool InlineIndex::isEscaped(int k)
{
    const int backslashes = backslashesBefore(k);
    m_searched += backslashes;
    return backslashes % 2 == 1;
}

bool InlineIndex::isMarkAt(Mark mark, int k)
{
    const char16_t c = code(k);
    if (c != s_markFirstUnit[size_t(mark)])
        return false;
    switch (mark) {
    case Mark::closeWiki: return code(k + 1) == u']';
    case Mark::tildes:
    case Mark::equals: return code(k + 1) == c;
    case Mark::scheme: return code(k + 1) == u'/' && code(k + 2) == u'/';
    case Mark::tripleStar:
    case Mark::tripleUnderscore:
        if (code(k + 2) != c)
            return false;
        [[fallthrough]];
    case Mark::doubleStar:
    case Mark::doubleUnderscore: return code(k + 1) == c && !isEscaped(k);
    default: return true;
    }
}

int InlineIndex::searchMark(Mark mark, int from, int limit)
{
    const char16_t first = s_markFirstUnit[size_t(mark)];
    // Where a mark must start to end by limit.
    const int stop = std::max(limit - s_markLength[size_t(mark)] + 1, 0);
    for (int k = std::max(from, 0); (k = searchUnits(first, first, k, stop)) < stop; ++k) {
        if (isMarkAt(mark, k))
            return k;
    }
    return -1;
}

// The next run of c ("*" or "_") that starts in [k, stop) as the lists
// record it (without an escaped first delimiter), or {stop, stop}. k must
// not be inside a run.
InlineIndex::Run InlineIndex::searchRun(char16_t c, int k, int stop)
{
    for (;;) {
        k = searchUnits(c, c, k, stop);
        if (k >= stop)
            return {stop, stop};
        if (code(k) != c) {
            ++k; // the start of a longer cluster
            continue;
        }
        const int end = searchRunEnd(c, k, m_size);
        const int start = isEscaped(k) ? k + 1 : k;
        if (start < end)
            return {start, end};
        k = end;
    }
}

// The first recorded run of c that starts at or after from, before stop. A
// run that holds from - 1 starts at from only when its first delimiter, at
// from - 1, is escaped.
InlineIndex::Run InlineIndex::firstRunFrom(char16_t c, int from, int stop)
{
    from = std::max(from, 0);
    if (code(from - 1) != c)
        return searchRun(c, from, stop);
    const bool startsAtFrom = code(from - 2) != c && isEscaped(from - 1);
    const int end = searchRunEnd(c, from, m_size);
    if (startsAtFrom && end > from)
        return {from, end};
    return searchRun(c, end, stop);
}

int InlineIndex::searchSingleCloser(char16_t delimiter, int from, int limit)
{
    for (Run run = firstRunFrom(delimiter, from, limit); run.start < limit;
         run = searchRun(delimiter, run.end, limit)) {
        if (run.end > limit) // the run that limit cuts
            return (limit - run.start) % 2 == 1 ? limit - 1 : -1;
        if ((run.end - run.start) % 2 == 1)
            return run.end - 1;
    }
    return -1;
}

// From inside a run, or past a backslash before a run, the answer needs the
// run's start or the escape's parity: those are left to the full search. An
// opener's question starts just after it, where its run has ended.
int InlineIndex::nearSingleCloser(char16_t delimiter, int from, int limit) const
{
    from = std::max(from, 0);
    if (!m_ascii || (from > 0 && from < m_size && m_chars[from - 1] == delimiter && m_chars[from] == delimiter))
        return notKnown;
    const int reach = std::min(limit, from + nearReach);
    for (int k = from; k < reach; ++k) {
        if (m_chars[k] != delimiter)
            continue;
        // k starts a run: the unit before it is no delimiter.
        if (k > 0 && m_chars[k - 1] == u'\\')
            return notKnown;
        int end = k + 1;
        while (end < m_size && m_chars[end] == delimiter)
            ++end;
        if (end > limit) // the run that limit cuts
            return notKnown;
        if ((end - k) % 2 == 1)
            return end - 1;
        k = end; // no delimiter there
    }
    return reach == limit ? -1 : notKnown;
}

// searchBacktickRun's answer read straight from a slice of ASCII, where
// limit (at most the slice end) lies within nearReach code units of from
// (at least 0). A grave accent inside an emphasis that closes a few
// characters on asks for its own closer up to that emphasis's end, mostly
// in vain; charged to the budget, such questions had a whole paragraph of
// them indexed for nothing. Each reads at most nearReach units: a run that
// limit cuts counts only up to limit, so nothing after it is read.
// findBacktickRun asks it for adaptive lookups only, so that the search and
// the lists stay each other's check.
int InlineIndex::nearBacktickRun(int length, int from, int limit) const
{
    int k = from;
    // The rest of a run that started before from is no run of its own.
    if (k > 0 && k <= m_size && m_chars[k - 1] == u'`') {
        while (k < limit && m_chars[k] == u'`')
            ++k;
    }
    for (; k < limit; ++k) {
        if (m_chars[k] != u'`')
            continue;
        int end = k + 1;
        while (end < limit && m_chars[end] == u'`')
            ++end;
        if (end - k == length)
            return k;
        k = end; // no grave accent there
    }
    return -1;
}

int InlineIndex::rememberedSingleCloser(char16_t delimiter, int from, int limit) const
{
    const OddRunAhead& ahead = m_oddRunAhead[delimiter == u'_' ? 1 : 0];
    if (ahead.from < 0 || from < ahead.from || (ahead.start >= 0 && from > ahead.start))
        return notKnown;
    // From inside a run, the run's rest may count as a run of its own.
    if (from > 0 && from < m_size && m_chars[from - 1] == delimiter && m_chars[from] == delimiter)
        return notKnown;
    if (ahead.start >= 0 && limit >= ahead.end)
        return ahead.end - 1;
    if (ahead.start >= 0 && limit > ahead.start) // limit cuts the odd run
        return (limit - ahead.start) % 2 == 1 ? limit - 1 : -1;
    // Every run before limit is even; one that limit cuts may start before
    // from, which only the lists or the search tell.
    if (limit > from && limit < m_size && m_chars[limit - 1] == delimiter && m_chars[limit] == delimiter)
        return notKnown;
    return -1;
}

// Kept only where the answer is a whole odd run (not the cut of one by
// limit) or none up to the slice end, and the question starts outside a run.
void InlineIndex::rememberSingleCloser(char16_t delimiter, int from, int limit, int answer)
{
    from = std::max(from, 0);
    if (m_lookup != Lookup::adaptive || !m_ascii || from > m_size)
        return;
    if (from > 0 && from < m_size && m_chars[from - 1] == delimiter && m_chars[from] == delimiter)
        return;
    OddRunAhead& ahead = m_oddRunAhead[delimiter == u'_' ? 1 : 0];
    if (answer < 0) {
        if (limit == m_size)
            ahead = {from, -1, -1};
        return;
    }
    if (answer + 1 == limit && limit < m_size && m_chars[limit] == delimiter)
        return;
    int start = answer;
    while (start > from && m_chars[start - 1] == delimiter)
        --start;
    if (start > 0 && m_chars[start - 1] == u'\\')
        return;
    ahead = {from, start, answer + 1};
}

bool InlineIndex::keepOddRunAhead(char16_t delimiter, int from)
{
    from = std::max(from, 0);
    if (m_lookup != Lookup::adaptive || !m_ascii || m_built || m_oddRunsRead > 2 * qsizetype(m_size) || from > m_size)
        return false;
    if (from > 0 && from < m_size && m_chars[from - 1] == delimiter && m_chars[from] == delimiter)
        return false;
    int k = from;
    for (;;) {
        const int start = int(CodeUnitSearch::find(m_chars, k, m_size, delimiter));
        m_oddRunsRead += start - k;
        if (start == m_size) {
            m_oddRunAhead[delimiter == u'_' ? 1 : 0] = {from, -1, -1};
            return true;
        }
        if (start > 0 && m_chars[start - 1] == u'\\')
            return false;
        int end = start + 1;
        while (end < m_size && m_chars[end] == delimiter)
            ++end;
        m_oddRunsRead += end - start;
        if ((end - start) % 2 == 1) {
            m_oddRunAhead[delimiter == u'_' ? 1 : 0] = {from, start, end};
            return true;
        }
        k = end;
    }
}

int InlineIndex::nearDelimiterMark(Mark mark, int from, int limit) const
{
    if (!m_ascii)
        return notKnown;
    const char16_t c = s_markFirstUnit[size_t(mark)];
    const int length = s_markLength[size_t(mark)];
    // Where a mark must start to end by limit.
    const int stop = std::max(limit - length + 1, 0);
    const int reach = std::min(stop, std::max(from, 0) + nearReach);
    for (int k = std::max(from, 0); k < reach; ++k) {
        if (m_chars[k] != c || m_chars[k + 1] != c || (length == 3 && m_chars[k + 2] != c))
            continue;
        if (backslashesBefore(k) % 2 == 0)
            return k;
    }
    return reach == stop ? -1 : notKnown;
}

// A run found closes a code span, after which the scan goes on: no later
// question starts inside the span, so the text such a search reads is read
// by no later search, and a slice's successful searches read it at most
// once in all. They are not charged to the budget, which is there for
// searches that fail and read on: charged, a slice dense with code spans
// would be indexed, at a cost above that of all its searches.
// Runs of grave accents have no escapes, so they are read here directly
// rather than through the delimiter runs' search.
int InlineIndex::searchBacktickRun(int length, int from, int limit)
{
    const qsizetype searchedBefore = m_searched;
    int k = std::max(from, 0);
    // The rest of a run that started before from is no run of its own.
    if (code(k - 1) == u'`') {
        const int restStart = k;
        while (k < limit && code(k) == u'`')
            ++k;
        m_searched += k - restStart;
    }
    while ((k = searchUnits(u'`', u'`', k, limit)) < limit) {
        if (code(k) != u'`') {
            ++k; // the start of a longer cluster
            continue;
        }
        int end = k + 1;
        while (end < m_size && code(end) == u'`')
            ++end;
        m_searched += end - k;
        if (end > limit) // the run that limit cuts
            return limit - k == length ? k : -1;
        if (end - k == length) {
            m_searched = searchedBefore;
            return k;
        }
        k = end;
    }
    return -1;
}

// The first unescaped close that takes the nesting below where from starts.
int InlineIndex::searchMatchingClose(char16_t open, char16_t close, int from, int limit)
{
    int depth = 0;
    for (int k = std::max(from, 0); (k = searchUnits(open, close, k, limit)) < limit; ++k) {
        const char16_t c = code(k);
        if ((c != open && c != close) || isEscaped(k))
            continue;
        if (c == open)
            ++depth;
        else if (depth-- == 0)
            return k;
    }
    return -1;
}
