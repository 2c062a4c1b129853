#pragma once

#include "MirelNotesCore/Markdown/TextClusters.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// Answers the inline pass's "where is the next closer" questions over one
// slice. Most slices are one short line that asks two or three of them, so
// each is first answered by a direct forward search; once the searches of a
// slice have read more than a few times its length, the slice is indexed in
// one pass into sorted lists that answer every later question in O(log n),
// so a megabyte of unmatched delimiters stays linear. The emphasis recursion
// reuses the index for its inner slices, passing the inner slice's end as the
// limit.
//
// Works on code-unit indices of the slice: index k is position(k), and index
// size() stands for the slice end. Every finder returns -1 for nothing.
//
// No table is kept per character: most slices are plain ASCII, read straight
// from the text; in other slices a code unit counts as a character only where
// the cluster table says it is a whole cluster, and the code units inside a
// longer cluster (its continuation) carry no class of their own. A non-ASCII
// character is classified only when the scan asks about it.
class InlineIndex {
public:
    // A code that no single-code-point ASCII cluster has.
    static constexpr char16_t other = 0xFFFF;

    // Plain marks (backslashes have no effect on them) and the emphasis
    // closers (found only where no backslash escapes them).
    enum class Mark {
        closeWiki,    // "]]"
        greater,      // ">"
        doubleQuote,
        singleQuote,
        closeBracket, // "]"
        tildes,       // "~~"
        equals,       // "=="
        colon,
        scheme,       // "://"
        at,           // "@"
        lineFeed,
        tripleStar,
        tripleUnderscore,
        doubleStar,
        doubleUnderscore,
        count
    };

    // How the finders answer: searching first and indexing once the searches
    // have read enough (adaptive), or only one way (which the tests compare).
    enum class Lookup { adaptive, searchOnly, indexOnly };

    InlineIndex() = default;
    InlineIndex(const TextClusters& text, TextRange slice, Lookup lookup = Lookup::adaptive)
    {
        reset(text, slice, lookup);
    }
    InlineIndex(const InlineIndex&) = delete;
    InlineIndex& operator=(const InlineIndex&) = delete;
    // Takes slice afresh, keeping the lists' storage: an index reused from
    // slice to slice allocates only when a slice outgrows every earlier one.
    void reset(const TextClusters& text, TextRange slice, Lookup lookup = Lookup::adaptive);

    int size() const { return m_size; }
    // The slice's code units.
    const char16_t* units() const { return m_chars; }
    // The slice's code units when it is plain ASCII (one cluster each), else null.
    const char16_t* asciiChars() const { return m_ascii ? m_chars : nullptr; }
    qsizetype position(int k) const { return m_start + k; }
    // The first code unit "@" of the slice (a whole cluster or not), -1 for none.
    int firstAtSignUnit() const { return m_firstAtSign; }
    TextRange range(int from, int to) const { return {position(from), position(to)}; }

    // Whether a cluster starts at k (k in [0, size()]).
    bool isClusterStart(int k) const { return m_ascii || m_text->isBoundary(m_start + k); }
    // The start of the cluster after (before) the one at (ending at) k.
    int next(int k) const { return m_ascii ? k + 1 : int(m_text->next(m_start + k) - m_start); }
    int before(int k) const { return m_ascii ? k - 1 : int(m_text->previous(m_start + k) - m_start); }

    // The character of a single-code-point ASCII cluster that starts at k,
    // else `other`.
    char16_t code(int k) const
    {
        if (unsigned(k) >= unsigned(m_size))
            return other;
        const char16_t c = m_chars[k];
        return m_ascii ? c : clusterCode(k, c);
    }
    bool is(int k, char16_t c) const { return code(k) == c; }
    bool isLetter(int k) const { return hasClass(k, letterBit); }
    bool isNumeric(int k) const { return hasClass(k, numericBit); }
    bool isWhiteSpace(int k) const { return hasClass(k, whiteSpaceBit); }
    bool isHorizontalSpace(int k) const { return hasClass(k, horizontalSpaceBit); }
    // The first white space character at or after k and before limit, else
    // the later of k and limit; a plain ASCII slice is read straight.
    int whiteSpaceFrom(int k, int limit) const
    {
        limit = std::min(limit, m_size);
        if (m_ascii) {
            while (k < limit && !(asciiClass(m_chars[k]) & whiteSpaceBit))
                ++k;
            return k;
        }
        while (k < limit && !isWhiteSpace(k))
            ++k;
        return k;
    }

    // The first occurrence of mark that starts at or after from and ends at or
    // before limit.
    int find(Mark mark, int from, int limit);
    // The first "*" or "_" (delimiter) at or after from that no backslash
    // escapes and that is not followed by a second one within limit, passing
    // over doubled delimiters as pairs. from must not be inside a run of it.
    int findSingleCloser(char16_t delimiter, int from, int limit);
    // The first unescaped "]" (or ")") at or after from that closes no
    // unescaped "[" (or "(") opened at or after from, before limit. Read from
    // the next few brackets, or from the nesting past them: neither needs
    // the lists, so these never have a slice indexed.
    int findMatchingBracket(int from, int limit);
    int findMatchingParen(int from, int limit);
    // The end of the run of grave accents that holds k, cut at limit; read
    // from k on, in O(length of the run).
    int backtickRunEnd(int k, int limit);
    // The start of the first run of exactly length grave accents (counted
    // within limit) that starts at or after from.
    int findBacktickRun(int length, int from, int limit);
    // Letters, numeric characters, ".", "_", "%", "+" and "-"; true inside a
    // cluster too, so that a walk over them passes whole clusters. The e-mail
    // test walks every run of them, so a plain ASCII slice is read inline.
    bool isLocalPartChar(int k) const { return m_ascii ? hasClass(k, localPartBit) : isLocalPartCluster(k); }
    // Letters, numeric characters, "." and "-"; true inside a cluster too.
    bool isDomainChar(int k) const { return m_ascii ? hasClass(k, domainBit) : isDomainCluster(k); }

private:
    static constexpr std::uint8_t letterBit = 1;
    static constexpr std::uint8_t numericBit = 2;
    static constexpr std::uint8_t whiteSpaceBit = 4;
    static constexpr std::uint8_t horizontalSpaceBit = 8;
    // ASCII only: characters of an e-mail address's local part and domain,
    // and those the lists record.
    static constexpr std::uint8_t localPartBit = 16;
    static constexpr std::uint8_t domainBit = 32;
    static constexpr std::uint8_t markedBit = 64;

    struct Run {
        int start;
        int end;
    };

    // Where the nesting of one bracket pair falls back, kept at its brackets
    // only: the closer a question from just after a bracket wants is the
    // first that takes the level below the one after that bracket. Built
    // apart from the other lists, once the near search has missed a few
    // times, and only from the question then asked on: no answer depends on
    // a bracket before its question, and the scan asks in text order (and
    // only where a closer lies ahead), so a slice whose "[" find no "]" after
    // them never needs it, and one whose last "[" alone does reads only its
    // tail.
    struct Nesting {
        struct Bracket {
            int at;         // the position of an unescaped bracket
            int closeAfter; // that closer for it, -1 for none
        };
        int origin = -1; // where the brackets kept start, -1 before they are kept
        std::vector<Bracket> brackets; // from origin on, in text order
        int firstDrop = -1; // the closer that takes the level below origin's
        std::vector<std::pair<int, int>> unclosed; // while building: (level after, index) awaiting their closer
        mutable size_t cursor = 0; // where the last look-up in brackets ended
        // Whether the brackets kept answer a question from `from`.
        bool keeps(int from) const { return origin >= 0 && from >= origin; }
        void add(int k, int levelAfter, bool closes);
        int findClose(int from, int limit) const;
    };

    bool hasClass(int k, std::uint8_t bit) const
    {
        if (k < 0 || k >= m_size)
            return false;
        return (m_ascii ? asciiClass(m_chars[k]) : classAt(k)) & bit;
    }
    // isLocalPartChar and isDomainChar in a slice that is not plain ASCII.
    bool isLocalPartCluster(int k) const;
    bool isDomainCluster(int k) const;
    // code(k) in a slice that is not plain ASCII: c, the unit at k, when it
    // is a whole cluster of ASCII.
    char16_t clusterCode(int k, char16_t c) const;
    // The class of the cluster that starts at k; 0 inside a cluster.
    std::uint8_t classAt(int k) const;
    static std::uint8_t asciiClass(char16_t c) { return s_asciiClass[c]; }
    static bool isMarkedUnit(char16_t c) { return c < 0x80 && (s_asciiClass[c] & markedBit); }
    static std::uint8_t classOf(char32_t point);
    static const std::array<std::uint8_t, 128> s_asciiClass;
    // The length in code units of each mark.
    static const std::array<int, size_t(Mark::count)> s_markLength;
    static_assert(size_t(Mark::count) <= 32, "one bit of m_touchedMarks per mark");
    // Runs in text order, with where the last look-up in them ended.
    struct Runs {
        std::vector<Run> list;
        mutable size_t cursor = 0;
    };
    static int runStart(const Run& run) { return run.start; }
    static const Run* runHolding(const Runs& runs, int k);

    // Learns in one pass whether the slice is plain ASCII and where its
    // first "@" is.
    void survey();
    void clear();
    // Whether the finders answer from the lists: they are built once the
    // direct searches have read more than the slice's budget.
    bool indexed()
    {
        if (!m_built && m_searched > m_searchBudget)
            build();
        return m_built;
    }
    // The answer of search, or nothing where the lists are to answer: they
    // are built already, or search gave up half way.
    template <typename Search>
    std::optional<int> searched(const Search& search)
    {
        if (indexed())
            return std::nullopt;
        const int answer = search();
        if (!m_gaveUp)
            return answer;
        build();
        return std::nullopt;
    }
    void build();
    void collect();
    // Appends entry to list, of entries at code unit unit. A list that
    // doubling would take past the storage kept from slice to slice grows
    // once instead, to as many entries as the slice has of its unit: beyond
    // that storage, each doubling copied the list into memory the next
    // slice would have to fault in again.
    template <typename T>
    void append(std::vector<T>& list, const T& entry, char16_t unit)
    {
        if (list.size() == list.capacity()) [[unlikely]]
            grow(list, unit);
        list.push_back(entry);
    }
    template <typename T>
    void grow(std::vector<T>& list, char16_t unit);
    // How many code units unit the slice holds, counted for every ASCII
    // unit on the first call for the slice.
    int unitCount(char16_t unit);
    void addMarksAt(int k, char16_t c);
    int addDelimiterRunAt(int k, char16_t c, bool escaped);
    void addMarksOfRun(Mark mark, int from, int to);
    int addBacktickRunAt(int k);
    void groupBacktickRuns();
    int matchingClose(Nesting& nesting, char16_t open, char16_t close, int from, int limit);
    std::optional<int> nearMatchingClose(char16_t open, char16_t close, int from, int limit) const;
    // The nesting of the pair open, close, kept from at or before from.
    const Nesting& nestingOf(Nesting& nesting, char16_t open, char16_t close, int from);
    // The length of the run of backslashes that ends just before k.
    int backslashesBefore(int k) const
    {
        int first = k;
        while (first > 0 && m_chars[first - 1] == u'\\' && code(first - 1) == u'\\')
            --first;
        return k - first;
    }

    // The same answers as the lists give, found by reading forward from the
    // question's start; each adds the code units it read to m_searched.
    int searchMark(Mark mark, int from, int limit);
    bool isMarkAt(Mark mark, int k);
    bool isEscaped(int k);
    int searchUnits(char16_t a, char16_t b, int from, int stop);
    int searchRunEnd(char16_t c, int k, int stop);
    Run searchRun(char16_t c, int k, int stop);
    Run firstRunFrom(char16_t c, int from, int stop);
    int searchSingleCloser(char16_t delimiter, int from, int limit);
    // The answers of searchSingleCloser and of searchMark for the doubled and
    // tripled delimiters where they lie within nearReach code units of from
    // (or none does before limit), else notKnown; plain ASCII slices only.
    // Dense emphasis asks every few characters, and its answer is mostly the
    // next run: read without charge to the budget, such questions never have
    // the slice indexed, while one that reaches further is charged as before.
    // Each reads at most nearReach units and the run it finds, so a slice's
    // near reads stay linear.
    // These answer notKnown for nothing rather than an empty std::optional,
    // which came back through memory in two narrow stores and one wide load
    // that stalled every call.
    static constexpr int notKnown = -2;
    static constexpr int nearReach = 16;
    int nearSingleCloser(char16_t delimiter, int from, int limit) const;
    int nearDelimiterMark(Mark mark, int from, int limit) const;
    // The answer of near, while near reads have mostly answered in this
    // slice: a slice whose runs of delimiters rarely close within reach
    // (doubled ones between letters) asks the search or the lists at once.
    template <typename Near>
    int nearEmphasis(const Near& near)
    {
        if (m_lookup != Lookup::adaptive || m_nearEmphasisCredit <= 0)
            return notKnown;
        const int answer = near();
        m_nearEmphasisCredit = answer != notKnown ? std::min(m_nearEmphasisCredit + 1, maxNearEmphasisCredit)
                                                  : m_nearEmphasisCredit - nearEmphasisMissCost;
        return answer;
    }
    // The answer of findSingleCloser from the lists or the search.
    int listedSingleCloser(char16_t delimiter, int from, int limit);
    // The answer a question of findSingleCloser kept (see OddRunAhead) gives
    // a later question, else notKnown; plain ASCII slices only.
    int rememberedSingleCloser(char16_t delimiter, int from, int limit) const;
    void rememberSingleCloser(char16_t delimiter, int from, int limit, int answer);
    // Before the slice is indexed, a question that nothing kept answers reads
    // the runs of its delimiter ahead up to the first odd one (or the slice
    // end) and keeps what it found. Every later question up to that run
    // is then answered from it, and the next read starts past it, so these
    // reads pass each code unit about once; they stop at an escape, and
    // once they have read twice the slice, both left to the search.
    bool keepOddRunAhead(char16_t delimiter, int from);
    static constexpr int initialNearEmphasisCredit = 16;
    static constexpr int maxNearEmphasisCredit = 64;
    static constexpr int nearEmphasisMissCost = 4;
    int searchMatchingClose(char16_t open, char16_t close, int from, int limit);
    int searchBacktickRun(int length, int from, int limit);
    // searchBacktickRun's answer where limit lies within nearReach of from.
    int nearBacktickRun(int length, int from, int limit) const;
    static const std::array<char16_t, size_t(Mark::count)> s_markFirstUnit;

    const TextClusters* m_text = nullptr;
    // The slice's code units; m_ascii when they are plain ASCII without CR LF,
    // so that every one of them is a cluster.
    const char16_t* m_chars = nullptr;
    bool m_ascii = false;
    // The first code unit "@" of the slice, -1 for none.
    int m_firstAtSign = -1;
    int m_size = 0;
    qsizetype m_start = 0;
    // Whether the lists hold this slice; whether a search ran out of budget
    // half way; how many code units the direct searches read so far (a unit
    // found counts as several), and how many they may read before the slice
    // is indexed.
    Lookup m_lookup = Lookup::adaptive;
    bool m_built = false;
    bool m_gaveUp = false;
    qsizetype m_searched = 0;
    qsizetype m_searchBudget = 0;
    std::array<std::vector<int>, size_t(Mark::count)> m_marks;
    mutable std::array<size_t, size_t(Mark::count)> m_markCursor{};
    // Which lists of marks the slice filled (a bit per Mark), and whether it
    // filled any list of runs or brackets.
    std::uint32_t m_touchedMarks = 0;
    bool m_touchedRuns = false;
    // Runs of unescaped "*" and "_", and those of odd length among them.
    Runs m_starRuns;
    Runs m_oddStarRuns;
    Runs m_underscoreRuns;
    Runs m_oddUnderscoreRuns;
    Runs m_backtickRuns;
    // The starts of the backtick runs grouped by length, shortest first, each
    // group in text order: the runs of length n are those from
    // m_backtickGroupStarts[n] to m_backtickGroupStarts[n + 1]. A code span
    // opener asks for the first run of its length after it; most ask where
    // none is left, which the group's last start tells at once. Grouped by
    // counting, in one pass: the runs of a slice dense with code spans are
    // many, and sorting them cost more than the rest of the slice.
    std::vector<int> m_backtickStartsByLength;
    std::vector<int> m_backtickGroupStarts;
    mutable size_t m_backtickGroupCursor = 0;
    Nesting m_brackets;
    Nesting m_parens;
    // How many of each ASCII code unit the slice holds, once counted.
    std::array<int, 128> m_unitCounts{};
    bool m_unitsCounted = false;
    // How many questions of the slice the near search failed to answer; past
    // a few, the nesting answers them all, so that a slice of brackets that
    // never close reads no more than a few near searches' worth.
    static constexpr int maxNearMisses = 16;
    int m_nearMisses = 0;
    // What the near reads of emphasis closers may still miss (see nearEmphasis).
    int m_nearEmphasisCredit = initialNearEmphasisCredit;
    // The first odd run of a delimiter at or after `from` (no escape before
    // it), or none up to the slice end (start -1), as a question from `from`
    // found it. The runs between are even, so a later question from up to
    // that run's start has the same answer, or one that the run its limit
    // cuts gives. Delimiters inside an emphasis ask one after another where
    // the closer lies far ahead or nowhere: none of them then needs the
    // lists. from -1 for nothing kept; "*" first, then "_".
    struct OddRunAhead {
        int from = -1;
        int start = -1;
        int end = -1;
    };
    std::array<OddRunAhead, 2> m_oddRunAhead{};
    qsizetype m_oddRunsRead = 0;
};
