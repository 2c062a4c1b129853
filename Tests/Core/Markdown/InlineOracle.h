/*
 * Turns a slice of inline Markdown into a tree of spans. tokenizeInline builds a Scanner and calls
 * scan, which calls step at one position after another; step tries its rules in a fixed order and
 * returns where to go on, so the first rule that matches decides. Plain text yields no span, and
 * only emphasis gets children, by a nested scan of its content. The helpers read the current slice
 * from S and E, so scan must set these first and a nested scan must put them back. Positions are
 * code unit offsets into the text, moved cluster by cluster.
 */
#pragma once

// The inline scan written down directly, the slow way: every finder walks
// the text from its start, emphasis recurses, nothing is precomputed. The
// property tests and the fuzz target compare the real tokenizer with it, so
// the fast scan provably gives the same spans. Quadratic; for short inputs.

#include "MirelNotesCore/Markdown/EmojiData.h"
#include "MirelNotesCore/Markdown/LinkReferences.h"
#include "MirelNotesCore/Markdown/MarkdownModel.h"

#include <QHash>
#include <QRegularExpression>

namespace InlineOracle {

using namespace SpanKinds;

class Scanner {
public:
    // `references` maps LinkReferences::key(label) to the URL.
    Scanner(const TextClusters& text, const QHash<QString, QString>& references)
        : t(text)
        , refs(references)
    {
    }

    // Every path through step returns a position after p, so the loop ends. S and E are left at
    // this slice on return, which matters to a caller that is itself in the middle of a scan: see
    // parseEmphasis.
    std::vector<Span> scan(qsizetype start, qsizetype end)
    {
        S = start;
        E = end;
        std::vector<Span> spans;
        qsizetype p = S;
        while (p < E)
            p = step(p, spans);
        return spans;
    }

private:
    // Text and references are held by reference, not copied, so both must outlive the Scanner.
    const TextClusters& t;
    const QHash<QString, QString>& refs;
    // The slice being scanned, E exclusive. Inside emphasis it narrows to the content, so the
    // delimiters around that content can't be seen from within.
    qsizetype S = 0;
    qsizetype E = 0;

    qsizetype next(qsizetype pos) const { return t.next(pos); }
    // The test against E makes every position at or past the slice end answer false. Callers lean
    // on this to look one or two clusters ahead without checking the bounds themselves.
    bool is(qsizetype pos, char16_t c) const { return pos < E && t.isChar(pos, c); }
    bool ws(qsizetype pos) const { return pos < E && t.isWhiteSpace(pos); }
    bool letter(qsizetype pos) const { return pos < E && t.isLetter(pos); }
    bool numeric(qsizetype pos) const { return pos < E && t.isNumeric(pos); }
    bool starts(qsizetype pos, QStringView literal) const { return t.startsWith(pos, literal, E); }
    std::optional<qsizetype> find(QStringView literal, qsizetype from, qsizetype to) const
    {
        return from <= to ? t.find(literal, {from, to}) : std::nullopt;
    }
    QString text(qsizetype from, qsizetype to) const { return t.string({from, to}); }
    Span span(SpanKind kind, qsizetype from, qsizetype to) const { return Span{std::move(kind), {from, to}, {}}; }
    std::optional<QString> lookup(const QString& label) const
    {
        const auto it = refs.constFind(LinkReferences::key(label));
        return it == refs.cend() ? std::nullopt : std::optional<QString>(*it);
    }

    // Returns the position after the span it added, or a later position with no span added when
    // the text there is plain. A rule that fails usually falls through to the ones below, so their
    // order is part of the result.
    qsizetype step(qsizetype p, std::vector<Span>& spans)
    {
        // 1. escape
        if (is(p, u'\\') && next(p) < E && t.size() > next(p) && isEscapable(next(p)))
            return next(next(p));
        // 2. inline code
        if (is(p, u'`'))
            return inlineCode(p, spans);
        // 3, 4. wiki embed, wiki link
        for (QStringView open : {QStringView(u"![["), QStringView(u"[[")}) {
            // Without a "]]" the brackets stay open to the later rules: "[[a](u)" gives no span at
            // 0, and the next step finds the link at 1.
            if (!starts(p, open))
                continue;
            if (auto close = find(u"]]", p + open.size(), E)) {
                const QString target = text(p + open.size(), *close);
                spans.push_back(open.size() == 3 ? span(WikiImage{target}, p, *close + 2) : span(Wikilink{target}, p, *close + 2));
                return *close + 2;
            }
        }
        // 5. image
        if (starts(p, u"![")) {
            if (auto link = parseLinkSpan(p, p + 2, true)) {
                spans.push_back(*link);
                return link->range.end;
            }
        }
        // 6. task checkbox, else link
        if (is(p, u'[')) {
            // a is the mark, b the closing bracket and c what follows it. Each is held at E once
            // the slice runs out, so "[x]" at the very end still counts, with c equal to E.
            const qsizetype a = next(p);
            const qsizetype b = a < E ? next(a) : E;
            const qsizetype c = b < E ? next(b) : E;
            // A following "(" or "[" leaves the text to the link rule: "[x](u)" is a link labelled
            // x, while "[x] u" is a checked box.
            if ((is(a, u' ') || is(a, u'x') || is(a, u'X') || is(a, u'-')) && is(b, u']') && !is(c, u'(') && !is(c, u'[')) {
                const auto state = is(a, u' ') ? CheckboxState::unchecked : is(a, u'-') ? CheckboxState::indeterminate : CheckboxState::checked;
                spans.push_back(span(TaskCheckbox{state}, p, c));
                return c;
            }
            if (auto link = parseLinkSpan(p, p + 1, false)) {
                spans.push_back(*link);
                return link->range.end;
            }
        }
        // 7. angle-bracket autolink
        if (is(p, u'<')) {
            if (auto link = parseAngleBracketAutolink(p)) {
                spans.push_back(*link);
                return link->range.end;
            }
        }
        // 8 to 10. emphasis
        for (QStringView delimiter : {QStringView(u"***"), QStringView(u"___"), QStringView(u"**"),
                                      QStringView(u"__"), QStringView(u"*"), QStringView(u"_")}) {
            // Longer delimiters come first, and a failed one gives way to a shorter. In "***a**"
            // the triple finds no closer, so the pair opens at 0 and makes a bold span over all
            // six characters, with "*a" as content.
            if (!starts(p, delimiter))
                continue;
            const auto outcome = parseEmphasis(p, delimiter);
            // Ends the step here, so that neither a shorter delimiter nor a later rule gets to try
            // this underscore.
            if (outcome.advanceOnly)
                return next(p);
            if (outcome.span) {
                spans.push_back(*outcome.span);
                return outcome.span->range.end;
            }
        }
        // 11, 12. strikethrough, highlight
        for (QStringView pair : {QStringView(u"~~"), QStringView(u"==")}) {
            if (!starts(p, pair))
                continue;
            const qsizetype after = p + 2;
            if (after >= E || ws(after))
                continue;
            const auto close = find(pair, after, E);
            // Only the nearest closer is considered. In "~~a ~~b~~" the one at 4 follows a space,
            // so nothing opens at 0; the scan moves on and strikes out "~~b~~" from 4.
            if (!close || *close == after || ws(t.previous(*close)))
                continue;
            spans.push_back(pair == u"~~" ? span(Strikethrough{}, p, *close + 2) : span(Highlight{}, p, *close + 2));
            return *close + 2;
        }
        // 13. web address
        const bool www = starts(p, u"www.");
        if (www || starts(p, u"https://") || starts(p, u"http://")) {
            if (www && p > S && (letter(t.previous(p)) || numeric(t.previous(p))))
                return next(p);
            qsizetype end = p;
            while (end < E && !ws(end))
                end = next(end);
            const QString url = trimTrailingURLPunctuation(text(p, end));
            spans.push_back(span(AutoURL{url}, p, p + url.size()));
            // Goes on right after the trimmed address, so the punctuation cut from its end is
            // scanned as ordinary text.
            return p + url.size();
        }
        // 14. e-mail address
        if (letter(p) || numeric(p) || is(p, u'.') || is(p, u'_') || is(p, u'-') || is(p, u'+')) {
            if (auto link = parseEmailAutolink(p)) {
                spans.push_back(*link);
                return link->range.end;
            }
        }
        // 15. emoji shortcode
        if (is(p, u':')) {
            if (auto emoji = parseEmoji(p)) {
                spans.push_back(*emoji);
                return emoji->range.end;
            }
        }
        return next(p);
    }

    // The character must be a cluster of one code unit: a star that carries a combining accent is
    // no delimiter, and a backslash before it escapes nothing.
    bool isEscapable(qsizetype pos) const
    {
        static const QString escapable = QStringLiteral("!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~");
        return pos < E && next(pos) == pos + 1 && escapable.contains(t.text()[pos]);
    }

    // Closes only on a run of exactly the opening length, passing over other runs whole: in
    // "``a`b``" the single one at 3 is content and the span covers 0 to 7. With no such run the
    // whole opening run is skipped, so that part of it can't open a shorter code span.
    qsizetype inlineCode(qsizetype p, std::vector<Span>& spans)
    {
        qsizetype runEnd = p;
        int n = 0;
        for (; is(runEnd, u'`'); runEnd = next(runEnd))
            ++n;
        // A run that touches the slice end has nothing after it to close it.
        if (runEnd >= E)
            return E;
        qsizetype search = runEnd;
        for (;;) {
            qsizetype i = search;
            while (i < E && !is(i, u'`'))
                i = next(i);
            if (i >= E)
                return runEnd;
            qsizetype j = i;
            int length = 0;
            for (; is(j, u'`'); j = next(j))
                ++length;
            if (length == n) {
                spans.push_back(span(InlineCode{}, p, j));
                return j;
            }
            search = j;
        }
    }

    // Expects from to lie just after the opening character, which is why a closer at depth 0 is
    // the match. In "[a [b] c]" from 1, the bracket at 3 raises the depth, 5 lowers it and 8 is
    // returned.
    std::optional<qsizetype> findMatching(qsizetype from, char16_t open, char16_t close) const
    {
        int depth = 0;
        for (qsizetype i = from; i < E;) {
            if (is(i, u'\\')) {
                // Skips whatever cluster follows the backslash, not just the escapable ones that
                // step accepts. This may pass E, which the loop condition catches.
                i = next(next(i));
                continue;
            }
            if (is(i, open)) {
                ++depth;
            } else if (is(i, close)) {
                if (depth == 0)
                    return i;
                --depth;
            }
            i = next(i);
        }
        return std::nullopt;
    }

    qsizetype skipSpaces(qsizetype i) const
    {
        while (is(i, u' '))
            i = next(i);
        return i;
    }

    // Takes the label up to its matching bracket, then a destination in parentheses, a second
    // bracket with a reference label, or the label itself as the reference. The span covers the
    // brackets too, and the label is not scanned for spans of its own.
    std::optional<Span> parseLinkSpan(qsizetype p, qsizetype labelStart, bool isImage) const
    {
        const auto close = findMatching(labelStart, u'[', u']');
        if (!close)
            return std::nullopt;
        const QString label = text(labelStart, *close);
        const qsizetype q = next(*close);
        std::optional<QString> url;
        qsizetype end = 0;
        // An opening parenthesis settles the form: if the destination turns out malformed there is
        // no link at all, even when the label is a known reference.
        if (q < E && is(q, u'(')) {
            qsizetype i = skipSpaces(next(q));
            // With no ">" to be found, the "<" is just the first character of a plain destination.
            std::optional<qsizetype> greater = is(i, u'<') ? find(u">", next(i), E) : std::nullopt;
            if (greater) {
                qsizetype k = skipSpaces(next(*greater));
                // A quoted title is stepped over and not kept: "[a](<b c> "t")" gives the URL "b
                // c" and ends at 14, after the parenthesis.
                if (is(k, u'"') || is(k, u'\'')) {
                    const auto quote = find(QString(t.text()[k]), next(k), E);
                    if (!quote)
                        return std::nullopt;
                    k = skipSpaces(next(*quote));
                }
                if (!is(k, u')'))
                    return std::nullopt;
                url = text(next(i), *greater);
                end = next(k);
            } else {
                const auto paren = findMatching(i, u'(', u')');
                if (!paren)
                    return std::nullopt;
                url = extractURLFromDestination(t.string(t.trimmed({i, *paren})));
                end = next(*paren);
            }
        } else {
            if (q < E && is(q, u'[')) {
                if (auto refClose = find(u"]", next(q), E)) {
                    const QString refLabel = text(next(q), *refClose);
                    // Empty second brackets, as in "[a][]", refer to the label before them.
                    url = lookup(refLabel.isEmpty() ? label : refLabel);
                    end = next(*refClose);
                }
            }
            // Also reached when the second label is unknown. If only a is defined, "[a][b]"
            // becomes a link over 0 to 3, and "[b]" is scanned next on its own.
            if (!url) {
                url = lookup(label);
                end = q;
            }
            if (!url)
                return std::nullopt;
        }
        if (isImage)
            return span(Image{*url, label}, p, end);
        return span(Link{*url}, p, end);
    }

    // Cuts a quoted title off a plain destination. It starts at the last space followed by a
    // quote, and the text must end in the same quote: "b "t"" gives "b". Without such a title the
    // destination comes back whole.
    static QString extractURLFromDestination(const QString& destination)
    {
        const TextClusters d(destination);
        for (char16_t quote : {u'"', u'\''}) {
            std::optional<qsizetype> last;
            for (qsizetype pos = 0; pos < d.size(); pos = d.next(pos)) {
                if (d.isChar(pos, u' ') && d.isChar(d.next(pos), quote))
                    last = pos;
            }
            // Something must follow the opening quote, so that a lone quote at the end is not
            // taken for both ends of a title.
            if (last && d.next(d.next(*last)) < d.size() && d.isChar(d.previous(d.size()), quote))
                return d.string(d.trimmed({0, *last}));
        }
        return destination;
    }

    static QString trimTrailingURLPunctuation(const QString& url)
    {
        const TextClusters u(url);
        qsizetype end = u.size();
        const auto lastIsOneOf = [&](QStringView set) {
            const qsizetype last = u.previous(end);
            return end > 0 && u.next(last) == last + 1 && set.contains(url[last]);
        };
        while (lastIsOneOf(u".,;:!?'\""))
            end = u.previous(end);
        const auto count = [&](char16_t c) {
            int n = 0;
            for (qsizetype pos = 0; pos < end; pos = u.next(pos))
                n += u.isChar(pos, c);
            return n;
        };
        while (lastIsOneOf(u")") && count(u'(') < count(u')'))
            end = u.previous(end);
        return url.left(end);
    }

    std::optional<Span> parseAngleBracketAutolink(qsizetype p) const
    {
        const auto close = find(u">", next(p), E);
        if (!close || *close == next(p) || find(u"\n", next(p), *close))
            return std::nullopt;
        const QString inner = text(next(p), *close);
        if (find(u"://", next(p), *close))
            return span(AutoURL{inner}, p, next(*close));
        if (find(u"@", next(p), *close) && !is(next(p), u'@'))
            return span(AutoURL{QStringLiteral("mailto:") + inner}, p, next(*close));
        return std::nullopt;
    }

    // Three outcomes: a span, advanceOnly, or neither, which tells step to try the next delimiter.
    struct EmphasisOutcome {
        std::optional<Span> span;
        bool advanceOnly = false;
    };

    EmphasisOutcome parseEmphasis(qsizetype p, QStringView delimiter)
    {
        const qsizetype length = delimiter.size();
        const char16_t c = delimiter[0].unicode();
        const qsizetype after = p + length;
        if (after >= E || ws(after))
            return {};
        // A single delimiter can't open at the first of a pair. In "**a*" the pair has no closer
        // and the single is refused at 0, so the italic span opens at 1.
        if (length == 1 && is(after, c))
            return {};
        const auto close = length == 1 ? findSingleClosingDelimiter(after, c) : findClosingDelimiter(after, delimiter);
        if (!close)
            return {};
        // Starts out true, so empty content counts as blank too: the two pairs of "****" make no
        // bold span.
        bool onlySpace = true;
        for (qsizetype i = after; i < *close; i = next(i))
            onlySpace = onlySpace && ws(i);
        if (onlySpace)
            return {};
        const qsizetype end = *close + length;
        // Keeps underscores inside words as text: "a_b_c" has a letter on both outer sides, so
        // nothing opens. Digits are not letters here, and stars and the triple underscore are
        // exempt.
        if (c == u'_' && length < 3) {
            const bool before = p > S && letter(t.previous(p));
            if (before && end < E && letter(end))
                return {std::nullopt, true};
        }
        // The nested scan overwrites S and E. Unless they are restored, the outer loop would find
        // its position past the inner end and stop there.
        const qsizetype outerS = S;
        const qsizetype outerE = E;
        std::vector<Span> children = scan(after, *close);
        S = outerS;
        E = outerE;
        const SpanKind kind = length == 3 ? SpanKind(BoldItalic{}) : length == 2 ? SpanKind(Bold{}) : SpanKind(Italic{});
        return {Span{kind, {p, end}, std::move(children)}, false};
    }

    // Takes the first place where the delimiter fits, even inside a longer run: "**a***" closes at
    // 3 and leaves the last star over. Backticks hide nothing, so a delimiter within code can
    // close as well.
    std::optional<qsizetype> findClosingDelimiter(qsizetype from, QStringView delimiter) const
    {
        for (qsizetype i = from; i < E;) {
            if (is(i, u'\\')) {
                i = next(next(i));
                continue;
            }
            if (starts(i, delimiter))
                return i;
            i = next(i);
        }
        return std::nullopt;
    }

    // Two delimiters in a row are passed over as a pair, so an even run never closes and an odd
    // one closes at its last character: in "*a**b*" the closer is at 5, in "*a***" at 4.
    std::optional<qsizetype> findSingleClosingDelimiter(qsizetype from, char16_t c) const
    {
        for (qsizetype i = from; i < E;) {
            if (is(i, u'\\')) {
                i = next(next(i));
                continue;
            }
            if (is(i, c)) {
                if (next(i) < E && is(next(i), c)) {
                    i = next(next(i));
                    continue;
                }
                return i;
            }
            i = next(i);
        }
        return std::nullopt;
    }

    std::optional<Span> parseEmailAutolink(qsizetype p) const
    {
        qsizetype i = p;
        while (i < E && (letter(i) || numeric(i) || is(i, u'.') || is(i, u'_') || is(i, u'%') || is(i, u'+') || is(i, u'-')))
            i = next(i);
        if (i >= E || !is(i, u'@') || i == p)
            return std::nullopt;
        const qsizetype domainStart = next(i);
        qsizetype j = domainStart;
        while (j < E && (letter(j) || numeric(j) || is(j, u'.') || is(j, u'-')))
            j = next(j);
        // The domain needs a dot inside it. One that begins or ends with a dot or hyphen is
        // refused whole, not trimmed.
        if (j == domainStart || !find(u".", domainStart, j))
            return std::nullopt;
        const qsizetype last = t.previous(j);
        if (is(domainStart, u'.') || is(domainStart, u'-') || is(last, u'.') || is(last, u'-'))
            return std::nullopt;
        return span(AutoURL{QStringLiteral("mailto:") + text(p, j)}, p, j);
    }

    // Reads a name and an optional size after a bar, as in ":name|24:". The name is looked up in
    // lower case but kept in the span as written.
    std::optional<Span> parseEmoji(qsizetype p) const
    {
        const qsizetype a = next(p);
        if (!(letter(a) || is(a, u'+') || is(a, u'-')))
            return std::nullopt;
        const auto close = find(u":", a, E);
        if (!close)
            return std::nullopt;
        const auto bar = find(u"|", a, *close);
        const qsizetype nameEnd = bar ? *bar : *close;
        // Counts clusters, not code units, against the limit of 50.
        const qsizetype length = t.count({a, nameEnd});
        if (length == 0 || length > 50)
            return std::nullopt;
        for (qsizetype i = a; i < nameEnd; i = next(i)) {
            if (!(letter(i) || numeric(i) || is(i, u'_') || is(i, u'+') || is(i, u'-')))
                return std::nullopt;
        }
        const QString name = text(a, nameEnd);
        if (!EmojiData::table().contains(name.toLower()))
            return std::nullopt;
        std::optional<qint64> size;
        if (bar) {
            static const QRegularExpression integer(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
            const QString sizeText = text(next(*bar), *close);
            bool ok = false;
            const qint64 value = sizeText.toLongLong(&ok);
            // The pattern fixes the form, and ok rules out numbers too large for qint64. A size
            // that fails either is left unset, and the emoji still stands.
            if (integer.match(sizeText).hasMatch() && ok)
                size = value;
        }
        return span(Emoji{name, size}, p, next(*close));
    }
};

inline std::vector<Span> tokenizeInline(TextRange slice, const TextClusters& text, const QHash<QString, QString>& refs)
{
    return Scanner(text, refs).scan(slice.start, slice.end);
}

} // namespace InlineOracle
