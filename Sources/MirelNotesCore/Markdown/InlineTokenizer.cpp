#include "MirelNotesCore/Markdown/CodeUnitSearch.h"
#include "MirelNotesCore/Markdown/DecimalInteger.h"
#include "MirelNotesCore/Markdown/EmojiData.h"
#include "MirelNotesCore/Markdown/InlineIndex.h"
#include "MirelNotesCore/Markdown/MarkdownTokenizer.h"
#include "MirelNotesCore/Markdown/SpanStack.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The inline pass scans a slice once from left to right and tries fifteen
// tests in a fixed order at each position (escape, code, wiki embed, wiki link,
// image, checkbox or link, angle autolink, bold italic, bold, italic,
// strikethrough, highlight, web address, e-mail address, emoji shortcode),
// asking only those the character there can start; runs of characters that
// start nothing are passed in one step.
// Every failed attempt would rescan to the slice end if done naively; here
// each closer comes from InlineIndex, so an attempt costs O(log n) and a
// megabyte of unmatched delimiters stays linear. Emphasis recursion is an
// explicit stack, so nesting depth cannot overflow the call stack.

namespace {

using Mark = InlineIndex::Mark;
using namespace SpanKinds;

constexpr int maxEmojiNameLength = 50;
// How far after its "<" the ">" of an autolink in a slice of ASCII may lie for
// the test to read the address itself; one farther is asked of the index.
constexpr int maxReadAutolinkLength = 32;

bool isAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiLetterOrDigit(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// An ASCII character that an emoji's name may hold (as a letter, a digit,
// "_", "+" or "-").
bool isAsciiEmojiNameChar(char16_t c)
{
    return isAsciiLetterOrDigit(c) || c == u'_' || c == u'+' || c == u'-';
}

// The 32 ASCII punctuation characters.
bool isEscapable(char16_t c)
{
    return c > u' ' && c < 0x7F && !isAsciiLetterOrDigit(c);
}

// What a character can start: nothing, only an e-mail address (plain), or
// some other construct too (every ASCII character a test looks for first).
enum class Start : std::uint8_t { nothing, plain, construct };

const std::array<Start, 128> asciiStarts = [] {
    std::array<Start, 128> starts{};
    for (char16_t c = 0; c < 128; ++c) {
        if (std::u16string_view(u"\\`![<*_~=hw.-+:").find(c) != std::u16string_view::npos)
            starts[c] = Start::construct;
        else if (isAsciiLetterOrDigit(c))
            starts[c] = Start::plain;
    }
    return starts;
}();

Start startOf(char16_t c)
{
    return c < 128 ? asciiStarts[c] : Start::plain;
}

// Whether the scan passes c over: it starts nothing, or only an e-mail
// address while no "@" lies ahead.
bool isPassed(char16_t c, bool emailAhead)
{
    const Start start = startOf(c);
    return start == Start::nothing || (!emailAhead && start == Start::plain);
}

// isPassed for ASCII, without and with an "@" ahead. Without one, ".", "-"
// and "+" are passed too: an e-mail address is all they can start.
const std::array<std::array<bool, 128>, 2> asciiPassed = [] {
    std::array<std::array<bool, 128>, 2> passed{};
    for (char16_t c = 0; c < 128; ++c) {
        passed[0][c] = isPassed(c, false) || c == u'.' || c == u'-' || c == u'+';
        passed[1][c] = isPassed(c, true);
    }
    return passed;
}();

// The ASCII characters without which nothing starts in a slice: those the
// scan cannot pass over while no "@" lies ahead, less "h" and "w" (a web
// address needs the rest of its opening literal after them), plus the
// "@" that every e-mail address needs.
const std::array<bool, 128> asciiEnablers = [] {
    std::array<bool, 128> enablers{};
    for (char16_t c = 0; c < 128; ++c)
        enablers[c] = c == u'@' || (!asciiPassed[0][c] && c != u'h' && c != u'w');
    return enablers;
}();

// Whether a lone enabler, the only one of its slice, starts nothing there.
// Most constructs need a second enabler: a closing run or colon, the "[" after
// "!", the "@" after "_", the "://" or "@" inside "<...>"; a backslash only
// steps past the character after it and makes no span. A "[" needs a "]"
// ahead, which is no enabler; an "@" needs a local part before it and a
// domain after it, which starts with a letter or digit, so one that opens or
// ends the slice, or that an ASCII character other than those follows, ends
// none.
bool loneEnablerStartsNothing(const char16_t* units, qsizetype size, qsizetype at)
{
    switch (units[at]) {
    case u'\\':
    case u'`':
    case u'!':
    case u'<':
    case u'*':
    case u'_':
    case u'~':
    case u'=':
    case u':':
        return true;
    case u'[':
        return std::find(units, units + size, u']') == units + size;
    case u'@':
        return at == 0 || at + 1 == size || (units[at + 1] < 0x80 && !isAsciiLetterOrDigit(units[at + 1]));
    default:
        return false;
    }
}

// Whether the "h" ("w") at k of an ASCII slice opens "http://" or
// "https://" ("www.") before lim.
bool opensWebLiteral(const char16_t* chars, int k, int lim)
{
    using namespace std::string_view_literals;
    const auto literalAt = [chars, k, lim](std::u16string_view literal) {
        return lim - k >= int(literal.size()) && std::equal(literal.begin(), literal.end(), chars + k);
    };
    if (chars[k] == u'w')
        return literalAt(u"www."sv);
    return literalAt(u"http"sv) && (literalAt(u"http://"sv) || literalAt(u"https://"sv));
}

// Whether an "h" or "w" at k of an ASCII slice starts the literal a web
// address opens with, before lim. Anywhere else it can start nothing but an
// e-mail address: most "h" and "w" start or sit inside a word, and a run of
// "w" holds "www." at most at its end. Most fail at the second character.
inline bool mayStartWebAddress(const char16_t* chars, int k, int lim)
{
    return k + 1 < lim && chars[k + 1] == (chars[k] == u'h' ? u't' : u'w') && opensWebLiteral(chars, k, lim);
}

// Whether no construct can start anywhere in the size code units from units:
// they hold no enabler, nor the literal a web address opens with, or just
// one enabler that starts nothing alone. A code unit inside a longer cluster
// is read as if it stood alone, which only errs towards the full scan: the
// clusters hold no more enablers than the units.
bool startsNothing(const char16_t* units, qsizetype size)
{
    qsizetype enabler = -1;
    for (qsizetype k = 0; k < size; ++k) {
        const char16_t c = units[k];
        if (c >= 0x80)
            continue;
        const bool webAddress = (c == u'h' || c == u'w') && mayStartWebAddress(units, int(k), int(size));
        if (webAddress || (asciiEnablers[c] && enabler >= 0))
            return false;
        if (asciiEnablers[c])
            enabler = k;
    }
    return enabler < 0 || loneEnablerStartsNothing(units, size, enabler);
}

// Slices up to this long are read for an enabler before the scan is set up:
// a table cell, heading or list item of a word or two has none, and costs
// a few instructions per unit instead of the set-up's few hundred. A longer
// slice would be read twice when it holds one late.
constexpr qsizetype maxPrecheckedUnits = 16;

#if defined(__SSE2__)
// Which of sixteen ASCII characters the scan may stop at without an "@"
// ahead, as a bit each: construct characters, and "h" ("w") before "t" ("w").
// units holds the characters as bytes, next the character after each.
int asciiStopsOfSixteen(__m128i units, __m128i next)
{
    const auto is = [](__m128i chars, char c) { return _mm_cmpeq_epi8(chars, _mm_set1_epi8(c)); };
    __m128i hits = _mm_or_si128(_mm_and_si128(is(units, 'h'), is(next, 't')), _mm_and_si128(is(units, 'w'), is(next, 'w')));
    for (char c : {'\\', '`', '!', '[', '<', '*', '_', '~', '=', ':'})
        hits = _mm_or_si128(hits, is(units, c));
    return _mm_movemask_epi8(hits);
}

// Sixteen code units from chars as bytes; plain ASCII fits one.
__m128i asciiBytes(const char16_t* chars)
{
    return _mm_packus_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(chars)),
                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + 8)));
}
#endif

// The first position in [k, lim) of an ASCII slice that the scan stops at
// while no "@" lies ahead: a construct's first character, or an "h" or "w"
// that may start a web address. Most of a paragraph is passed here, so
// sixteen code units are tested per step where SSE2 is there, narrowed to
// bytes (each lane's next code unit is read too, hence one more).
int asciiStopWithoutEmail(const char16_t* chars, int k, int lim)
{
    // Constructs often follow one another (a span ends where the next
    // starts): the first unit is tested alone before sixteen are.
    const std::array<bool, 128>& passed = asciiPassed[0];
    if (k < lim) {
        if (!passed[chars[k]] && ((chars[k] != u'h' && chars[k] != u'w') || mayStartWebAddress(chars, k, lim)))
            return k;
        ++k;
    }
#if defined(__SSE2__)
    for (; k + 17 <= lim; k += 16) {
        // An "h" or "w" found is only a candidate: those that open no web
        // address are dropped, so a run of "w" is passed in this loop.
        for (auto stops = unsigned(asciiStopsOfSixteen(asciiBytes(chars + k), asciiBytes(chars + k + 1))); stops != 0;
             stops &= stops - 1) {
            const int stop = k + std::countr_zero(stops);
            if ((chars[stop] != u'h' && chars[stop] != u'w') || opensWebLiteral(chars, stop, lim))
                return stop;
        }
    }
#endif
    for (; k < lim; ++k) {
        const char16_t c = chars[k];
        if (!passed[c] && ((c != u'h' && c != u'w') || mayStartWebAddress(chars, k, lim)))
            break;
    }
    return k;
}

bool isTrailingUrlPunctuation(char16_t c)
{
    switch (c) {
    case u'.':
    case u',':
    case u';':
    case u':':
    case u'!':
    case u'?':
    case u'\'':
    case u'"':
        return true;
    default:
        return false;
    }
}

// An emphasis span whose inner text is still to be scanned; length is its
// delimiters' (1 italic, 2 bold, 3 both).
struct Emphasis {
    int length;
    int start;
    int innerStart;
    int innerEnd;
    int end;
};

// Pushes the span of an emphasis whose inner spans are children. Each kind is
// emplaced as itself: a SpanKind built first would be moved into the span and
// destroyed, two more visits of its variant for every emphasis found.
void pushEmphasis(std::vector<Span>& spans, int length, TextRange range, std::vector<Span>&& children)
{
    if (length == 3)
        emplaceSpan(spans, BoldItalic{}, range, std::move(children));
    else if (length == 2)
        emplaceSpan(spans, Bold{}, range, std::move(children));
    else
        emplaceSpan(spans, Italic{}, range, std::move(children));
}

// Spans collect on one stack per thread, reused from call to call.
SpanStack& spanStack()
{
    thread_local SpanStack stack;
    return stack;
}

// What one position yields: where the scan goes on, and whether it pushed a
// span found there onto the span stack or holds an emphasis to descend into. The step stays
// small, since every position returns one.
enum class Yield : std::uint8_t { nothing, span, emphasis };

// A test that does not apply at a position returns noStep. (A plain struct
// of two words rather than an optional one: returned in registers, not
// through memory, which a step pays for at every construct it tries.)
struct Step {
    int next = -1;
    Yield yield = Yield::nothing;
    bool decided() const { return next >= 0; }
};
constexpr Step noStep{};

struct Destination {
    QString url;
    int end;
};

class InlineScanner {
public:
    InlineScanner(const TextClusters& text, TextRange slice, const LinkReferences& linkRefs)
        : m_index(reusedIndex(text, slice))
        , m_refs(linkRefs)
        , m_nextAtSign(m_index.firstAtSignUnit() < 0 ? std::numeric_limits<int>::max() : -1)
    {
    }

    std::vector<Span> scan();

private:
    Step stepAt(int p, int lo, int lim) const;
    Step constructAt(char16_t c, int p, int lo, int lim) const;
    Step emailOrSkip(int p, int lim) const;
    int idleDelimiters(char16_t c, int p, int lim) const;
    int afterUnderscoresBetweenLetters(const char16_t* chars, int p, int lim) const;
    int afterFailedPair(int p, int lim) const;
    int passedUntil(int k, int lim, bool emailAhead) const;
    Step escape(int p, int lim) const;
    Step inlineCode(int p, int lim) const;
    Step wiki(int p, int open, int lim) const;
    Step checkbox(int p, int lim) const;
    Step link(int p, int labelStart, bool isImage, int lim) const;
    std::optional<Destination> inlineDestination(int paren, int lim) const;
    QString extractUrl(int from, int to) const;
    Step angleAutolink(int p, int lim) const;
    Step shortAngleAutolink(const char16_t* chars, int p) const;
    bool angleMayClose(int p, int lim) const;
    Step emphasis(int p, int lo, int lim) const;
    Step emphasisOf(int p, int lo, int lim, char16_t delimiter, int length) const;
    Step pairDelimited(int p, int lim, char16_t delimiter) const;
    Step webAddress(int p, int lo, int lim) const;
    Step email(int p, int lim) const;
    void readDomain(int domainStart) const;
    int afterFailedEmail(int p, int lim) const;
    bool startsOnlyEmail(int k, int lim) const;
    bool opensWebAddress(char16_t c, int k, int lim) const;
    bool atSignAhead(int p, int lim) const;
    struct NextUnit;
    bool unitAhead(char16_t c, NextUnit& next, int p, int lim, bool doubled = false) const;
    void lookUpNext(char16_t c, NextUnit& next, int p, bool doubled) const;
    int nextAtSign(int from) const;
    int hopelessDomainEnd(int domainStart) const;
    bool closeBracketAhead(int p, int lim) const;
    bool closeWikiAhead(int p, int lim) const;
    bool linkMayStart(int labelStart, int lim) const;
    Step emojiShortcode(int p, int lim) const;
    int emojiNameEnd(int nameStart, int lim) const;
    Step afterNonShortcode(int p, int nameEnd, int lim) const;
    bool isEmojiNameChar(int k, int lim) const;
    QString shortcodeString(QStringView name) const;

    char16_t at(int k, int lim) const { return k < lim ? m_index.code(k) : InlineIndex::other; }
    bool startsWith(int k, std::u16string_view literal, int lim) const;
    int skipSpaces(int k, int lim) const;
    // The span is built in place on the stack: a span built aside and moved
    // in would visit its kind's variant twice more.
    template <typename Kind>
    Step found(Kind&& kind, int from, int to) const
    {
        emplaceSpan(m_spans, std::forward<Kind>(kind), m_index.range(from, to));
        return {to, Yield::span};
    }
    // The slice's text from `from` to `to` (no further back): a position of
    // the index is the offset of a code unit in the slice.
    QStringView view(int from, int to) const { return QStringView(m_index.units() + from, to - from); }
    QString string(int from, int to) const { return view(from, to).toString(); }
    // The address between from and to as a "mailto:" URL, built in one string.
    QString mailto(int from, int to) const
    {
        QString url = QStringLiteral("mailto:");
        url += view(from, to);
        return url;
    }

    // One index per thread, reset for each slice: the inline pass runs once
    // per paragraph, cell and heading, and its lists keep their storage.
    static InlineIndex& reusedIndex(const TextClusters& text, TextRange slice)
    {
        thread_local InlineIndex index;
        index.reset(text, slice);
        return index;
    }

    // Its finders search or index as they go, so even the scanner's const
    // steps ask them through a reference that may change it.
    InlineIndex& m_index;
    const LinkReferences& m_refs;
    // The run of e-mail local-part characters last read, with the end of
    // the domain after its "@" once read (-1 before) and the first "." in
    // that domain (-1 for none).
    struct EmailRun {
        int start;
        int end;
        int domainEnd;
        int firstDot;
    };
    mutable EmailRun m_emailRun{0, 0, -1, -1};
    // The first "@" that may end an address's local part at or after the
    // position it was last looked up for (INT_MAX for none, -1 before);
    // positions only grow during a scan. A slice without any "@" knows it
    // from the start.
    mutable int m_nextAtSign;
    // The first code unit of a kind at or after the position `from` it was
    // last looked up for (at: -1 before, INT_MAX for none). Those of "]",
    // which every link and image needs, "]]", which every wiki link needs,
    // and "(", which an inline link needs, are asked at growing positions;
    // those of ")" too, but for nested links, asked after their outer one.
    struct NextUnit {
        int from = 0;
        int at = -1;
    };
    mutable NextUnit m_nextCloseBracket;
    mutable NextUnit m_nextCloseWiki;
    // The last code unit "]" of the slice, -1 for none.
    static constexpr int unknownPosition = -2;
    mutable int m_lastCloseBracket = unknownPosition;
    mutable NextUnit m_nextOpenParen;
    mutable NextUnit m_nextCloseParen;
    // The first ">" (or, in a slice of ASCII, line feed) after the last "<"
    // that asked for it.
    mutable NextUnit m_nextAngleStop;
    SpanStack& m_stack = spanStack();
    std::vector<Span>& m_spans = m_stack.spans();
    // The emphasis the last step found.
    mutable Emphasis m_emphasis;
    // The shortcode of the last emoji found.
    mutable QString m_lastShortcode;
};

// A frame's spans are the span stack's top from the frame's first span on;
// each finished inner list leaves it as the children of its emphasis, and
// the whole scan's list last (see SpanStack).
std::vector<Span> InlineScanner::scan()
{
    // A slice being scanned: the whole one, or the inner text of an emphasis.
    struct Frame {
        int lo;
        int lim;
        int p;
        size_t firstSpan;
        Emphasis owner;
    };
    constexpr size_t keptFrameCapacity = (size_t(1) << 20) / sizeof(Frame);
    // The frames too are reused; this scan's are those above frameBase.
    thread_local std::vector<Frame> frames;
    const size_t base = m_stack.size();
    const size_t frameBase = frames.size();
    m_stack.beginScan(m_index.size());
    frames.push_back({0, m_index.size(), 0, base, {}});
    for (;;) {
        Frame& frame = frames.back();
        if (frame.p >= frame.lim) {
            if (frames.size() == frameBase + 1) {
                frames.pop_back();
                if (frames.empty() && frames.capacity() > keptFrameCapacity)
                    std::vector<Frame>().swap(frames);
                return m_stack.finishScan(base, m_index.size());
            }
            const Emphasis owner = frame.owner;
            std::vector<Span> children = m_stack.takeFrom(frame.firstSpan);
            frames.pop_back();
            pushEmphasis(m_spans, owner.length, m_index.range(owner.start, owner.end), std::move(children));
            continue;
        }
        const Step step = stepAt(frame.p, frame.lo, frame.lim);
        frame.p = step.next;
        if (step.yield == Yield::emphasis) {
            const Emphasis& inner = m_emphasis;
            frames.push_back({inner.innerStart, inner.innerEnd, inner.innerStart, m_spans.size(), inner});
        }
    }
}

Step InlineScanner::stepAt(int p, int lo, int lim) const
{
    // Most characters are letters, digits or other text that can start only
    // an e-mail address; they skip the other tests.
    const char16_t c = at(p, lim);
    const Start start = startOf(c);
    if (start == Start::plain && atSignAhead(p, lim)) {
        if (const Step step = email(p, lim); step.decided())
            return step;
        return Step{afterFailedEmail(p, lim)};
    }
    if (start == Start::construct) {
        // A "<" that no ">" closes on its line starts nothing; the code units
        // tell that before any test is set up.
        if (c != u'<' || angleMayClose(p, lim)) {
            if (const Step step = constructAt(c, p, lo, lim); step.decided())
                return step;
        }
        // Where another construct character follows, the scan goes on
        // there, without a search; the search passes the first letter of a
        // word that is no web address at once.
        const char16_t next = at(p + 1, lim);
        if (startOf(next) == Start::construct && next != u'h' && next != u'w')
            return Step{p + 1};
    }
    // Nothing starts at p (without an "@" ahead, plain characters start
    // nothing either): the scan goes on where something may start, which in
    // text is a few characters on. (One call of the search, kept inline.)
    return Step{passedUntil(p + 1, lim, atSignAhead(p, lim))};
}

// How many delimiters from p on can start nothing, told from the units
// around them before any test is set up (0 where only the tests can tell). A run
// of one or two "*" or "_" before white space or the slice end opens no
// emphasis at any of its positions (a third delimiter could still open bold
// around the first), and a "_" there starts no e-mail address either: its
// local part ends at that white space, where no "@" is. A single "~" or "="
// opens nothing, nor does a pair of them before white space or the slice
// end. Lines of such runs make whole paragraphs.
inline int InlineScanner::idleDelimiters(char16_t c, int p, int lim) const
{
    const int run = at(p + 1, lim) == c ? 2 : 1;
    if (run == 1 && (c == u'~' || c == u'='))
        return 1;
    return p + run >= lim || m_index.isWhiteSpace(p + run) ? run : 0;
}

// Where the scan goes on after the run of one or two "_" at p, which has a
// letter before it (within the frame) and no white space after it, when the
// units of an ASCII slice (chars) tell that it opens no emphasis: letters and
// digits up to its closer, and a letter after that closer too (emphasisOf
// would then have the scan go on after p). -1 where they leave that open,
// for the emphasis tests to decide. In snake_case words every "_" asks
// this, so it is read before any closer search is set up. The closer is the
// first unescaped run of the opener's length: a single "_" would pass over
// an even run first, so only a first run of that length answers here.
int InlineScanner::afterUnderscoresBetweenLetters(const char16_t* chars, int p, int lim) const
{
    constexpr int maxReach = 32;
    // The units read first lie before lim: idleDelimiters found no white
    // space or slice end just after the run.
    const int length = chars[p + 1] == u'_' ? 2 : 1;
    if (chars[p + length] == u'_')
        return -1;
    const int reach = std::min(lim, p + length + maxReach);
    int k = p + length;
    while (k < reach && isAsciiLetterOrDigit(chars[k]))
        ++k;
    if (k == reach || chars[k] != u'_')
        return -1;
    int end = k + 1;
    while (end < lim && chars[end] == u'_')
        ++end;
    if (end - k != length || end >= lim || !isAsciiLetter(chars[end]))
        return -1;
    return length == 2 ? afterFailedPair(p, lim) : p + 1;
}

// Where the scan goes on after a pair "__" at p that opened nothing: its
// second "_", with no letter before it, opens emphasis exactly where a
// single closer lies ahead, and starts an e-mail address only with an "@"
// ahead: where an address ends at the letter before the pair
// ("x@a.bc__d__e@f.g"), no earlier position of the word tried that one.
// Where neither lies ahead it starts nothing, and the scan goes on after it.
int InlineScanner::afterFailedPair(int p, int lim) const
{
    if (atSignAhead(p + 1, lim) || m_index.findSingleCloser(u'_', p + 2, lim) >= 0)
        return p + 1;
    return p + 2;
}

// The first position from k on, before lim, that the scan cannot pass over.
// Most of a paragraph is passed here, so plain ASCII is read straight.
int InlineScanner::passedUntil(int k, int lim, bool emailAhead) const
{
    if (const char16_t* chars = m_index.asciiChars()) {
        if (!emailAhead)
            return asciiStopWithoutEmail(chars, k, lim);
        while (k < lim && asciiPassed[1][chars[k]])
            ++k;
        return k;
    }
    if (!emailAhead) {
        // Every character but the construct ones (a cluster of one ASCII code
        // point) is passed, so only those are looked up in the cluster table.
        const char16_t* units = m_index.units();
        for (; k < lim; ++k) {
            const char16_t c = units[k];
            if (c >= 0x80 || asciiPassed[0][c] || m_index.code(k) == InlineIndex::other)
                continue;
            if ((c != u'h' && c != u'w') || opensWebAddress(c, k, lim))
                return k;
        }
        return k;
    }
    // The code units inside a cluster start nothing.
    while (k < lim && (isPassed(m_index.code(k), emailAhead) || !m_index.isClusterStart(k)))
        ++k;
    return k;
}

// The tests in the order the scan tries them, asked only where c can start
// them: every other test returns nothing for c anyway. Returns noStep where
// nothing starts at p, unless the units tell that nothing starts after p
// either (an escaped character, idle delimiters): then the step past them.
Step InlineScanner::constructAt(char16_t c, int p, int lo, int lim) const
{
    Step step;
    switch (c) {
    case u'\\':
        step = escape(p, lim);
        break;
    case u'`':
        return inlineCode(p, lim);
    // Most brackets in a text start nothing: what each construct needs ahead
    // is asked before it is tried.
    case u'!':
        if (at(p + 1, lim) != u'[' || !closeBracketAhead(p, lim))
            break;
        if (at(p + 2, lim) == u'[' && closeWikiAhead(p + 3, lim))
            step = wiki(p, 3, lim);
        if (!step.decided() && linkMayStart(p + 2, lim))
            step = link(p, p + 2, true, lim);
        break;
    case u'[':
        if (!closeBracketAhead(p, lim))
            break;
        if (at(p + 1, lim) == u'[' && closeWikiAhead(p + 2, lim))
            step = wiki(p, 2, lim);
        if (!step.decided())
            step = checkbox(p, lim);
        if (!step.decided() && linkMayStart(p + 1, lim))
            step = link(p, p + 1, false, lim);
        break;
    case u'<':
        step = angleAutolink(p, lim);
        break;
    case u'*':
    case u'_':
        if (const int idle = idleDelimiters(c, p, lim); idle > 0)
            return Step{p + idle};
        if (const char16_t* chars = m_index.asciiChars();
            c == u'_' && chars && p > lo && isAsciiLetter(chars[p - 1])) {
            if (const int next = afterUnderscoresBetweenLetters(chars, p, lim); next >= 0)
                return Step{next};
        }
        step = emphasis(p, lo, lim);
        if (!step.decided() && c == u'_')
            step = emailOrSkip(p, lim);
        break;
    case u'~':
    case u'=':
        if (const int idle = idleDelimiters(c, p, lim); idle > 0)
            return Step{p + idle};
        step = pairDelimited(p, lim, c);
        break;
    case u'h':
    case u'w':
        if (at(p + 1, lim) == (c == u'h' ? u't' : u'w'))
            step = webAddress(p, lo, lim);
        if (!step.decided())
            step = emailOrSkip(p, lim);
        break;
    case u':':
        step = emojiShortcode(p, lim);
        break;
    default: // ".", "-" and "+"
        step = emailOrSkip(p, lim);
        break;
    }
    return step;
}

// An e-mail address at p, else with an "@" ahead the step past the positions
// after p that can start nothing but the same failing address.
Step InlineScanner::emailOrSkip(int p, int lim) const
{
    if (!atSignAhead(p, lim))
        return noStep;
    if (const Step step = email(p, lim); step.decided())
        return step;
    return Step{afterFailedEmail(p, lim)};
}

bool InlineScanner::startsWith(int k, std::u16string_view literal, int lim) const
{
    if (const char16_t* chars = m_index.asciiChars())
        return k >= 0 && k + int(literal.size()) <= lim && std::equal(literal.begin(), literal.end(), chars + k);
    for (size_t i = 0; i < literal.size(); ++i) {
        if (at(k + int(i), lim) != literal[i])
            return false;
    }
    return true;
}

int InlineScanner::skipSpaces(int k, int lim) const
{
    while (at(k, lim) == u' ')
        ++k;
    return k;
}

Step InlineScanner::escape(int p, int lim) const
{
    if (at(p, lim) == u'\\' && isEscapable(at(p + 1, lim)))
        return Step{p + 2};
    return noStep;
}

// Always decides: a closing run of the same length makes a span, otherwise
// the scan goes on after the opening run.
Step InlineScanner::inlineCode(int p, int lim) const
{
    const int runEnd = m_index.backtickRunEnd(p, lim);
    if (runEnd >= lim)
        return {lim};
    const int length = runEnd - p;
    const int closer = m_index.findBacktickRun(length, runEnd, lim);
    if (closer < 0)
        return {runEnd};
    return found(InlineCode{}, p, closer + length);
}

// A wiki embed ("![[", open 3) or link ("[[", open 2) at p.
Step InlineScanner::wiki(int p, int open, int lim) const
{
    const int close = m_index.find(Mark::closeWiki, p + open, lim);
    if (close < 0)
        return noStep;
    // The target is moved into the span: a copy would cost two atomic
    // reference count changes per link.
    QString target = string(p + open, close);
    if (open == 3)
        return found(WikiImage{std::move(target)}, p, close + 2);
    return found(Wikilink{std::move(target)}, p, close + 2);
}

Step InlineScanner::checkbox(int p, int lim) const
{
    const char16_t mark = at(p + 1, lim);
    const char16_t after = at(p + 3, lim);
    if (at(p + 2, lim) != u']' || after == u'(' || after == u'[')
        return noStep;
    switch (mark) {
    case u' ':
        return found(TaskCheckbox{CheckboxState::unchecked}, p, p + 3);
    case u'x':
    case u'X':
        return found(TaskCheckbox{CheckboxState::checked}, p, p + 3);
    case u'-':
        return found(TaskCheckbox{CheckboxState::indeterminate}, p, p + 3);
    default:
        return noStep;
    }
}

// An inline link decides by itself; otherwise a full or collapsed reference,
// then a shortcut reference through the link-reference map.
Step InlineScanner::link(int p, int labelStart, bool isImage, int lim) const
{
    const int close = m_index.findMatchingBracket(labelStart, lim);
    if (close < 0)
        return noStep;
    const QStringView label = view(labelStart, close);
    std::optional<QString> url;
    int end = close + 1;
    if (at(close + 1, lim) == u'(') {
        const auto destination = inlineDestination(close + 1, lim);
        if (!destination)
            return noStep;
        url = std::move(destination->url);
        end = destination->end;
    } else {
        if (m_refs.isEmpty())
            return noStep;
        const int refClose = at(close + 1, lim) == u'[' ? m_index.find(Mark::closeBracket, close + 2, lim) : -1;
        if (refClose >= 0) {
            const QStringView refLabel = view(close + 2, refClose);
            url = m_refs.url(refLabel.isEmpty() ? label : refLabel);
            end = refClose + 1;
        }
        if (!url) {
            url = m_refs.url(label);
            end = close + 1;
        }
        if (!url)
            return noStep;
    }
    if (isImage)
        return found(Image{std::move(*url), label.toString()}, p, end);
    return found(Link{std::move(*url)}, p, end);
}

// Every destination ends in a ")": without one ahead, nothing is read.
std::optional<Destination> InlineScanner::inlineDestination(int paren, int lim) const
{
    if (!unitAhead(u')', m_nextCloseParen, paren + 1, lim))
        return std::nullopt;
    const int start = skipSpaces(paren + 1, lim);
    const int greater = at(start, lim) == u'<' ? m_index.find(Mark::greater, start + 1, lim) : -1;
    if (greater >= 0) {
        int k = skipSpaces(greater + 1, lim);
        const char16_t quote = at(k, lim);
        if (quote == u'"' || quote == u'\'') {
            const int closeQuote = m_index.find(quote == u'"' ? Mark::doubleQuote : Mark::singleQuote, k + 1, lim);
            if (closeQuote < 0)
                return std::nullopt;
            k = skipSpaces(closeQuote + 1, lim);
        }
        if (at(k, lim) != u')')
            return std::nullopt;
        return Destination{string(start + 1, greater), k + 1};
    }
    const int closeParen = m_index.findMatchingParen(start, lim);
    if (closeParen < 0)
        return std::nullopt;
    return Destination{extractUrl(start, closeParen), closeParen + 1};
}

// The trimmed destination, without a title in double or single quotes
// separated from the address by a space.
QString InlineScanner::extractUrl(int from, int to) const
{
    while (from < to && m_index.isHorizontalSpace(from))
        from = m_index.next(from);
    while (to > from && m_index.isHorizontalSpace(m_index.before(to)))
        to = m_index.before(to);
    for (char16_t quote : {u'"', u'\''}) {
        if (at(to - 1, to) != quote || to - 1 < from)
            continue;
        int space = to - 2;
        while (space >= from && !(at(space, to) == u' ' && at(space + 1, to) == quote))
            --space;
        if (space < from || space + 2 >= to)
            continue;
        int end = space;
        while (end > from && m_index.isHorizontalSpace(m_index.before(end)))
            end = m_index.before(end);
        return string(from, end);
    }
    return string(from, to);
}

Step InlineScanner::angleAutolink(int p, int lim) const
{
    if (at(p, lim) != u'<' || !angleMayClose(p, lim))
        return noStep;
    if (const char16_t* chars = m_index.asciiChars(); chars && m_nextAngleStop.at - p <= maxReadAutolinkLength)
        return shortAngleAutolink(chars, p);
    const int close = m_index.find(Mark::greater, p + 1, lim);
    if (close <= p + 1 || m_index.find(Mark::lineFeed, p + 1, close) >= 0)
        return noStep;
    if (m_index.find(Mark::scheme, p + 1, close) >= 0)
        return found(AutoURL{string(p + 1, close)}, p, close + 1);
    if (m_index.find(Mark::at, p + 1, close) < 0 || at(p + 1, lim) == u'@')
        return noStep;
    return found(AutoURL{mailto(p + 1, close)}, p, close + 1);
}

// angleAutolink in a slice of ASCII where the ">" that angleMayClose found
// lies close: that is the first ">" after p, with text and no line feed
// before it, and the text is read for its "://" or "@" rather than the
// index asked (and built) for the marks. Each "<" reads at most a few units.
Step InlineScanner::shortAngleAutolink(const char16_t* chars, int p) const
{
    const int close = m_nextAngleStop.at;
    const std::u16string_view address(chars + p + 1, size_t(close - p - 1));
    if (address.find(u"://") != std::u16string_view::npos)
        return found(AutoURL{string(p + 1, close)}, p, close + 1);
    if (address.front() == u'@' || address.find(u'@') == std::u16string_view::npos)
        return noStep;
    return found(AutoURL{mailto(p + 1, close)}, p, close + 1);
}

// Tries the longest opening run first, up to three delimiters: only the
// delimiter at p can open here, so its run is read once rather than each
// length of both delimiters being compared.
Step InlineScanner::emphasis(int p, int lo, int lim) const
{
    const char16_t delimiter = at(p, lim);
    int run = 1;
    while (run < 3 && at(p + run, lim) == delimiter)
        ++run;
    for (int length = run; length >= 1; --length) {
        if (const Step step = emphasisOf(p, lo, lim, delimiter, length); step.decided())
            return step;
    }
    return noStep;
}

Step InlineScanner::emphasisOf(int p, int lo, int lim, char16_t delimiter, int length) const
{
    // The closer lies past the first inner unit: with no room for it (as
    // in the frame of emphasis that closes a few characters on), nothing
    // is searched.
    const int innerStart = p + length;
    if (innerStart + 1 >= lim || m_index.isWhiteSpace(innerStart))
        return noStep;
    if (length == 1 && at(innerStart, lim) == delimiter)
        return noStep;
    const bool star = delimiter == u'*';
    const int close = length == 1 ? m_index.findSingleCloser(delimiter, innerStart, lim)
                    : length == 2 ? m_index.find(star ? Mark::doubleStar : Mark::doubleUnderscore, innerStart, lim)
                                  : m_index.find(star ? Mark::tripleStar : Mark::tripleUnderscore, innerStart, lim);
    // The inner text starts with a non-space, so it is white space only
    // exactly when it is empty.
    if (close <= innerStart)
        return noStep;
    const int end = close + length;
    const bool letterBefore = p > lo && m_index.isLetter(m_index.before(p));
    const bool letterAfter = end < lim && m_index.isLetter(end);
    if (!star && length < 3 && letterBefore && letterAfter)
        return Step{p + 1};
    m_emphasis = Emphasis{length, p, innerStart, close, end};
    return Step{end, Yield::emphasis};
}

// Strikethrough ("~~") and highlight ("=="): no children, no escapes.
Step InlineScanner::pairDelimited(int p, int lim, char16_t delimiter) const
{
    if (at(p, lim) != delimiter || at(p + 1, lim) != delimiter)
        return noStep;
    const int innerStart = p + 2;
    if (innerStart >= lim || m_index.isWhiteSpace(innerStart))
        return noStep;
    // Inside a run of four or more, the closer found would be the one at
    // innerStart, which leaves the inner text empty. So only the last three
    // positions of a run may open, and the scan goes on at the first of them
    // at once: a long run is read once, not once per position.
    if (at(innerStart, lim) == delimiter && at(innerStart + 1, lim) == delimiter) {
        int end = innerStart + 2;
        while (at(end, lim) == delimiter)
            ++end;
        return Step{end - 3};
    }
    const int close = m_index.find(delimiter == u'~' ? Mark::tildes : Mark::equals, innerStart, lim);
    if (close <= innerStart || m_index.isWhiteSpace(m_index.before(close)))
        return noStep;
    if (delimiter == u'~')
        return found(Strikethrough{}, p, close + 2);
    return found(Highlight{}, p, close + 2);
}

Step InlineScanner::webAddress(int p, int lo, int lim) const
{
    // Literals of known length: a web address is tried at every "ww" and "ht".
    using namespace std::string_view_literals;
    const bool www = startsWith(p, u"www."sv, lim);
    if (!www && !startsWith(p, u"http://"sv, lim) && !startsWith(p, u"https://"sv, lim))
        return noStep;
    if (www && p > lo) {
        const int previous = m_index.before(p);
        if (m_index.isLetter(previous) || m_index.isNumeric(previous))
            return Step{p + 1};
    }
    // The address runs to the next white space: read here rather than
    // indexed, since the scan goes on after the address and its trailing
    // punctuation, which no address starts in, so no character is read twice.
    // Its parentheses are counted before the trailing punctuation, which
    // holds none, is cut off.
    int end = m_index.whiteSpaceFrom(p, lim);
    int opening = 0;
    int closing = 0;
    for (int k = p; k < end; ++k) {
        const char16_t c = m_index.code(k);
        opening += c == u'(';
        closing += c == u')';
    }
    while (end > p && isTrailingUrlPunctuation(at(end - 1, lim)))
        --end;
    for (; end > p && at(end - 1, lim) == u')' && opening < closing; --closing)
        --end;
    return found(AutoURL{string(p, end)}, p, end);
}

Step InlineScanner::email(int p, int lim) const
{
    // Every local-part character but "%" starts an address (one inside a
    // cluster counts too, but the scan's positions start clusters).
    if (at(p, lim) == u'%' || !m_index.isLocalPartChar(p))
        return noStep;
    // Every position of a run of local-part characters reaches the same "@"
    // and domain (or none), so each run is read once: the scan visits
    // positions in increasing order, also across emphasis levels. The run's
    // end is counted aside: stored at each step, it would be read back.
    if (p < m_emailRun.start || p >= m_emailRun.end) {
        int end = p + 1;
        while (m_index.isLocalPartChar(end))
            ++end;
        m_emailRun = {p, end, -1, -1};
    }
    const int atSign = m_emailRun.end;
    if (at(atSign, lim) != u'@')
        return noStep;
    const int domainStart = atSign + 1;
    if (m_emailRun.domainEnd < 0)
        readDomain(domainStart);
    const int domainEnd = std::min(m_emailRun.domainEnd, lim);
    // The domain needs a "." (a whole cluster) within it.
    if (domainEnd <= domainStart || m_emailRun.firstDot < 0 || m_emailRun.firstDot >= domainEnd)
        return noStep;
    for (char16_t edge : {at(domainStart, lim), at(domainEnd - 1, lim)}) {
        if (edge == u'.' || edge == u'-')
            return noStep;
    }
    return found(AutoURL{mailto(p, domainEnd)}, p, domainEnd);
}

// Reads the domain of the current run, which starts at domainStart: its end
// and its first ".", found in the same walk rather than searched again.
void InlineScanner::readDomain(int domainStart) const
{
    int k = domainStart;
    int firstDot = -1;
    for (; m_index.isDomainChar(k); ++k) {
        if (firstDot < 0 && m_index.is(k, u'.'))
            firstDot = k;
    }
    m_emailRun.domainEnd = k;
    m_emailRun.firstDot = firstDot;
}

// Where the scan goes on after p started no e-mail address: every later
// position of the same run of local-part characters reaches the same "@" and
// domain, so those among them that can start nothing else would fail too.
int InlineScanner::afterFailedEmail(int p, int lim) const
{
    if (p < m_emailRun.start || p >= m_emailRun.end)
        return m_index.next(p);
    const int end = std::min(m_emailRun.end, lim);
    int next = p + 1;
    while (next < end && startsOnlyEmail(next, lim))
        ++next;
    return next;
}

// Whether an e-mail address is all that k can start: plain characters, ".",
// "-", "+", and an "h" or "w" that starts no web address.
bool InlineScanner::startsOnlyEmail(int k, int lim) const
{
    const char16_t c = at(k, lim);
    switch (c) {
    case u'.':
    case u'-':
    case u'+':
        return true;
    case u'h':
    case u'w':
        return !opensWebAddress(c, k, lim);
    default:
        return startOf(c) != Start::construct;
    }
}

// Whether the "h" or "w" c (a whole cluster) at k opens the literal of a web
// address, before lim. Most fail at the second character.
bool InlineScanner::opensWebAddress(char16_t c, int k, int lim) const
{
    using namespace std::string_view_literals;
    const bool www = c == u'w';
    if (at(k + 1, lim) != (www ? u'w' : u't'))
        return false;
    if (const char16_t* chars = m_index.asciiChars())
        return opensWebLiteral(chars, k, lim);
    if (www)
        return startsWith(k, u"www."sv, lim);
    return startsWith(k, u"http://"sv, lim) || startsWith(k, u"https://"sv, lim);
}

// An e-mail address needs an "@" after its start and before lim, with a
// domain that may hold one after it.
bool InlineScanner::atSignAhead(int p, int lim) const
{
    if (m_nextAtSign < p)
        m_nextAtSign = nextAtSign(p);
    return m_nextAtSign < lim;
}

// The first "@" (a whole cluster) at or after from whose domain may hold an
// address, else INT_MAX. An address's local part ends at the first "@" after
// its start, so the positions before an "@" whose domain can hold none start
// no address: the scan passes them as text. Read forward rather than asked
// of the index: the scan asks from growing positions and keeps each answer
// until it passes it, so the reads cover a slice once however many "@" it
// holds (no domain reaches past the next "@"), and spend none of the index's
// search budget (a paragraph dense with "@" would have it indexed for
// nothing).
int InlineScanner::nextAtSign(int from) const
{
    // The index's survey knows where the first code unit "@" is, if any.
    const int first = m_index.firstAtSignUnit();
    if (first < 0)
        return std::numeric_limits<int>::max();
    const char16_t* units = m_index.units();
    const int size = m_index.size();
    for (int k = std::max(from, first);; ++k) {
        k = int(CodeUnitSearch::find(units, k, size, u'@'));
        if (k >= size)
            return std::numeric_limits<int>::max();
        if (!m_index.is(k, u'@'))
            continue;
        const int hopelessEnd = hopelessDomainEnd(k + 1);
        if (hopelessEnd < 0)
            return k;
        k = hopelessEnd - 1;
    }
}

// Where the domain from domainStart on ends if it can hold no address at
// any limit, else -1: it is empty, starts with "." or "-", or holds no "."
// (a whole cluster). A limit only cuts a domain shorter, which mends
// none of these; only its last character depends on it.
int InlineScanner::hopelessDomainEnd(int domainStart) const
{
    if (!m_index.isDomainChar(domainStart) || m_index.is(domainStart, u'.') || m_index.is(domainStart, u'-'))
        return domainStart;
    int k = domainStart + 1;
    for (; m_index.isDomainChar(k); ++k) {
        if (m_index.is(k, u'.'))
            return -1;
    }
    return k;
}

// Whether a code unit c (two of them when doubled) lies at or after p, before
// lim, as far as next tells: a question behind the position it was looked up
// for is answered yes, which, like a unit inside a longer cluster counting
// too, only makes the answer err towards trying. Questions at growing
// positions read a slice once.
inline bool InlineScanner::unitAhead(char16_t c, NextUnit& next, int p, int lim, bool doubled) const
{
    if (p < next.from)
        return true;
    if (next.at < p)
        lookUpNext(c, next, p, doubled);
    return next.at < lim - int(doubled);
}

void InlineScanner::lookUpNext(char16_t c, NextUnit& next, int p, bool doubled) const
{
    const char16_t* units = m_index.units();
    const int size = m_index.size();
    auto k = int(CodeUnitSearch::find(units, p, size, c));
    while (doubled && k < size && (k + 1 == size || units[k + 1] != c))
        k = int(CodeUnitSearch::find(units, k + 1, size, c));
    next = {p, k < size ? k : std::numeric_limits<int>::max()};
}

// An autolink needs a ">" after its "<", with text between and no line feed
// before it. Most "<" in a text have none on their line: the code units
// answer that without the index, which would be built for it alone. Every
// ">" is a code unit ">", so none ahead rules the autolink out; a line feed
// unit or a ">" unit is a cluster of its own only where the slice is ASCII. The stop found
// holds for every "<" up to it, so each unit is read once.
bool InlineScanner::angleMayClose(int p, int lim) const
{
    NextUnit& next = m_nextAngleStop;
    if (p < next.from || next.at <= p) {
        const char16_t* units = m_index.units();
        const int size = m_index.size();
        const auto k = int(m_index.asciiChars() ? CodeUnitSearch::findEither(units, p + 1, size, u'>', u'\n')
                                                : CodeUnitSearch::find(units, p + 1, size, u'>'));
        next = {p, k < size ? k : std::numeric_limits<int>::max()};
    }
    if (next.at >= lim || m_index.units()[next.at] != u'>')
        return false;
    // Elsewhere a ">" right after the "<" may join a mark after it.
    return next.at > p + 1 || !m_index.asciiChars();
}

// Every construct that starts with "[" or "![" ends in or holds a "]" within
// lim, so a paragraph of "[" with none ahead asks the finders nothing. The
// code unit is looked for rather than the indexed mark: the answer is asked
// at every bracket, and as a question of the index it would soon have it
// built for a slice that needs nothing else of it. The slice's last "]"
// answers the questions of the whole slice at once, where brackets that
// close would have the next one looked up at each; only the inner text of
// an emphasis looks it up.
inline bool InlineScanner::closeBracketAhead(int p, int lim) const
{
    if (m_lastCloseBracket == unknownPosition)
        m_lastCloseBracket = int(CodeUnitSearch::findLast(m_index.units(), 0, m_index.size(), u']'));
    if (p > m_lastCloseBracket)
        return false;
    return lim == m_index.size() || unitAhead(u']', m_nextCloseBracket, p, lim);
}

// A wiki link's "]]" from its target's start on.
inline bool InlineScanner::closeWikiAhead(int p, int lim) const
{
    return unitAhead(u']', m_nextCloseWiki, p, lim, true);
}

// Without link references only an inline link can form, which needs a "("
// and a ")" after its label: text with brackets but no pair of parentheses
// asks for no label's end.
inline bool InlineScanner::linkMayStart(int labelStart, int lim) const
{
    return !m_refs.isEmpty()
        || (unitAhead(u'(', m_nextOpenParen, labelStart, lim) && unitAhead(u')', m_nextCloseParen, labelStart, lim));
}

// The name runs to the next colon, or to a "|" that a size follows up to the
// next colon. It is read here rather than the closing colon looked up: a name
// ends at the first character no name holds, so each colon reads no further
// than the next, and only a shortcode before a "|" looks its colon up.
Step InlineScanner::emojiShortcode(int p, int lim) const
{
    const int nameStart = p + 1;
    if (at(p, lim) != u':' || nameStart >= lim)
        return noStep;
    const char16_t first = at(nameStart, lim);
    if (!m_index.isLetter(nameStart) && first != u'+' && first != u'-')
        return noStep;
    const int nameEnd = emojiNameEnd(nameStart, lim);
    const char16_t stop = at(nameEnd, lim);
    if (nameEnd - nameStart > maxEmojiNameLength || (stop != u':' && stop != u'|'))
        return noStep;
    const QStringView name = view(nameStart, nameEnd);
    if (!EmojiData::isShortcode(name))
        return afterNonShortcode(p, nameEnd, lim);
    if (stop == u':')
        return found(Emoji{shortcodeString(name), std::nullopt}, p, nameEnd + 1);
    const int close = m_index.find(Mark::colon, nameEnd + 1, lim);
    if (close < 0)
        return noStep;
    const std::optional<qint64> size = parseDecimalInteger(view(nameEnd + 1, close));
    return found(Emoji{shortcodeString(name), size}, p, close + 1);
}

// The shortcode as a string; one written as the one before shares its
// string, so a run of the same emoji allocates once.
QString InlineScanner::shortcodeString(QStringView name) const
{
    if (m_lastShortcode != name)
        m_lastShortcode = name.toString();
    return m_lastShortcode;
}

// Where the name from nameStart ends, read no further than one character past
// the longest name. A slice of ASCII is read by its units.
int InlineScanner::emojiNameEnd(int nameStart, int lim) const
{
    int nameEnd = nameStart;
    if (const char16_t* chars = m_index.asciiChars()) {
        const int stop = std::min(lim, nameStart + maxEmojiNameLength + 1);
        while (nameEnd < stop && isAsciiEmojiNameChar(chars[nameEnd]))
            ++nameEnd;
        return nameEnd;
    }
    while (nameEnd - nameStart <= maxEmojiNameLength && isEmojiNameChar(nameEnd, lim))
        ++nameEnd;
    return nameEnd;
}

// A name between colons that is no shortcode. Its characters start nothing
// unless one is "_" or begins a web address ("http://" may follow a name): an
// e-mail address would need an "@" right after them, where the colon is. So
// in a slice of ASCII the scan goes on at the closing colon instead of
// passing the name again.
Step InlineScanner::afterNonShortcode(int p, int nameEnd, int lim) const
{
    const char16_t* chars = m_index.asciiChars();
    if (!chars || chars[nameEnd] != u':')
        return noStep;
    for (int k = p + 1; k < nameEnd; ++k) {
        if (chars[k] == u'_' || ((chars[k] == u'h' || chars[k] == u'w') && mayStartWebAddress(chars, k, lim)))
            return noStep;
    }
    return Step{nameEnd};
}

bool InlineScanner::isEmojiNameChar(int k, int lim) const
{
    const char16_t c = at(k, lim);
    return k < lim && (m_index.isLetter(k) || m_index.isNumeric(k) || c == u'_' || c == u'+' || c == u'-');
}

} // namespace

namespace MarkdownTokenizer {

std::vector<Span> tokenizeInline(TextRange slice, const TextClusters& text, const LinkReferences& linkRefs)
{
    slice.start = std::clamp<qsizetype>(slice.start, 0, text.size());
    slice.end = std::clamp<qsizetype>(slice.end, slice.start, text.size());
    const auto* units = reinterpret_cast<const char16_t*>(text.text().constData());
    if (slice.length() <= maxPrecheckedUnits && startsNothing(units + slice.start, slice.length()))
        return {};
    return InlineScanner(text, slice, linkRefs).scan();
}

} // namespace MarkdownTokenizer
