#include "MirelNotesCore/Markdown/InlineIndex.h"

#include <algorithm>

namespace {

bool isLocalPartCode(char16_t c)
{
    return c == u'.' || c == u'_' || c == u'%' || c == u'+' || c == u'-';
}

bool isDomainCode(char16_t c)
{
    return c == u'.' || c == u'-';
}

} // namespace

InlineIndex::InlineIndex(const TextClusters& text, TextRange slice)
{
    for (qsizetype pos = slice.start; pos < slice.end; pos = text.next(pos))
        m_position.push_back(pos);
    m_position.push_back(slice.end);
    classify(text);
    collectMarks();
    collectRuns();
    addNesting(m_brackets, u'[', u']');
    addNesting(m_parens, u'(', u')');
}

void InlineIndex::classify(const TextClusters& text)
{
    const int n = int(m_position.size()) - 1;
    m_code.resize(size_t(n));
    m_class.resize(size_t(n));
    m_escaped.resize(size_t(n) + 1);
    int backslashes = 0;
    for (int k = 0; k < n; ++k) {
        const qsizetype pos = m_position[size_t(k)];
        const QChar c = text.text()[pos];
        const bool singleAscii = m_position[size_t(k) + 1] == pos + 1 && c.unicode() < 0x80;
        m_code[size_t(k)] = singleAscii ? c.unicode() : other;
        const char32_t point = text.codePoint(pos);
        m_class[size_t(k)] = std::uint8_t((CharClass::isLetter(point) ? letterBit : 0)
                                          | (CharClass::isNumeric(point) ? numericBit : 0)
                                          | (CharClass::isWhiteSpace(point) ? whiteSpaceBit : 0)
                                          | (CharClass::isHorizontalSpace(point) ? horizontalSpaceBit : 0));
        m_escaped[size_t(k)] = backslashes % 2 == 1;
        backslashes = m_code[size_t(k)] == u'\\' ? backslashes + 1 : 0;
    }
    m_escaped[size_t(n)] = backslashes % 2 == 1;
}

void InlineIndex::collectMarks()
{
    struct Literal {
        Mark mark;
        const char16_t* text;
        bool escapable;
    };
    static constexpr Literal literals[] = {
        {Mark::closeWiki, u"]]", false},      {Mark::greater, u">", false},
        {Mark::doubleQuote, u"\"", false},    {Mark::singleQuote, u"'", false},
        {Mark::closeBracket, u"]", false},    {Mark::tildes, u"~~", false},
        {Mark::equals, u"==", false},         {Mark::colon, u":", false},
        {Mark::bar, u"|", false},             {Mark::scheme, u"://", false},
        {Mark::at, u"@", false},              {Mark::lineFeed, u"\n", false},
        {Mark::dot, u".", false},             {Mark::tripleStar, u"***", true},
        {Mark::tripleUnderscore, u"___", true}, {Mark::doubleStar, u"**", true},
        {Mark::doubleUnderscore, u"__", true},
    };
    m_markLength.fill(1);
    for (const Literal& literal : literals)
        m_markLength[size_t(literal.mark)] = int(std::char_traits<char16_t>::length(literal.text));
    std::array<bool, 128> startsLiteral{};
    for (const Literal& literal : literals)
        startsLiteral[literal.text[0]] = true;
    for (int k = 0; k < size(); ++k) {
        if (isWhiteSpace(k))
            m_marks[size_t(Mark::whiteSpace)].push_back(k);
        if (code(k) >= startsLiteral.size() || !startsLiteral[code(k)])
            continue;
        for (const Literal& literal : literals) {
            const int length = m_markLength[size_t(literal.mark)];
            if (literal.text[0] != code(k) || (literal.escapable && isEscaped(k)))
                continue;
            int i = 1;
            while (i < length && code(k + i) == literal.text[i])
                ++i;
            if (i == length)
                m_marks[size_t(literal.mark)].push_back(k);
        }
    }
}

void InlineIndex::collectRuns()
{
    const auto addRun = [](std::vector<Run>& runs, std::vector<Run>* odd, Run run) {
        if (run.end <= run.start)
            return;
        runs.push_back(run);
        if (odd && (run.end - run.start) % 2 == 1)
            odd->push_back(run);
    };
    const auto runFrom = [this](int k, auto belongs) {
        int end = k;
        while (end < size() && belongs(end))
            ++end;
        return end;
    };
    for (int k = 0; k < size();) {
        const char16_t c = code(k);
        int end = k + 1;
        if (c == u'*' || c == u'_' || c == u'`') {
            end = runFrom(k, [&](int i) { return code(i) == c; });
            // An escaped first delimiter is no part of the run a closer search sees.
            const Run run{c != u'`' && isEscaped(k) ? k + 1 : k, end};
            if (c == u'*')
                addRun(m_starRuns, &m_oddStarRuns, run);
            else if (c == u'_')
                addRun(m_underscoreRuns, &m_oddUnderscoreRuns, run);
            else
                addRun(m_backtickRuns, nullptr, run);
        }
        k = end;
    }
    for (const Run& run : m_backtickRuns)
        m_backtickRunsByLength.emplace_back(run.end - run.start, run.start);
    std::sort(m_backtickRunsByLength.begin(), m_backtickRunsByLength.end());

}

void InlineIndex::addNesting(Nesting& nesting, char16_t open, char16_t close)
{
    int level = 0;
    for (int k = 0; k < size(); ++k) {
        if (isEscaped(k) || (code(k) != open && code(k) != close))
            continue;
        level += code(k) == open ? 1 : -1;
        nesting.bracketAt.push_back(k);
        nesting.levelAfter.push_back(level);
        if (code(k) == close)
            nesting.closers.emplace_back(level, k);
    }
    std::sort(nesting.closers.begin(), nesting.closers.end());
}

int InlineIndex::Nesting::levelBefore(int k) const
{
    const auto it = std::lower_bound(bracketAt.begin(), bracketAt.end(), k);
    return it == bracketAt.begin() ? 0 : levelAfter[size_t(it - bracketAt.begin()) - 1];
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
    const auto it = std::lower_bound(list.begin(), list.end(), from);
    if (it == list.end() || *it + m_markLength[size_t(mark)] > limit)
        return -1;
    return *it;
}

const InlineIndex::Run* InlineIndex::runHolding(const std::vector<Run>& runs, int k)
{
    const auto it = std::upper_bound(runs.begin(), runs.end(), k,
                                     [](int value, const Run& run) { return value < run.start; });
    if (it == runs.begin() || k >= std::prev(it)->end)
        return nullptr;
    return &*std::prev(it);
}

bool InlineIndex::isLocalPartChar(int k) const
{
    return isLetter(k) || isNumeric(k) || isLocalPartCode(code(k));
}

bool InlineIndex::isDomainChar(int k) const
{
    return isLetter(k) || isNumeric(k) || isDomainCode(code(k));
}

// Scanning a run of delimiters from its start, pairs are passed over, so the
// run yields its last delimiter exactly when its length is odd. Runs before
// limit count whole; the one that limit cuts counts only up to limit.
int InlineIndex::findSingleCloser(char16_t delimiter, int from, int limit) const
{
    const std::vector<Run>& runs = delimiter == u'*' ? m_starRuns : m_underscoreRuns;
    const std::vector<Run>& odd = delimiter == u'*' ? m_oddStarRuns : m_oddUnderscoreRuns;
    const auto it = std::lower_bound(odd.begin(), odd.end(), from,
                                     [](const Run& run, int value) { return run.start < value; });
    if (it != odd.end() && it->end <= limit)
        return it->end - 1;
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
