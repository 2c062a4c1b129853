#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

// The character layer of the Markdown model.
//
// Markdown is read as user-perceived characters (extended grapheme clusters),
// while every position handed around is a QString index (UTF-16 unit), so the
// text views can use the positions as they are. TextClusters holds a text and
// its cluster boundary table, built once; all parsers of one text share it.
//
//     const TextClusters text(noteText);
//     for (qsizetype pos = 0; pos < text.size(); pos = text.next(pos)) {
//         if (text.isChar(pos, u'#')) ...          // exactly "#", not "#" + a mark
//         if (text.isLetter(pos)) ...              // classified by the first code point
//     }
//     const TextRange line{0, text.lineEnd(0, text.size())};
//     const TextRange content = text.trimmed(line);
//
// Rules every caller relies on:
// - positions passed in are cluster boundaries; `next` and `previous` step by
//   one cluster and never split one;
// - a one-character literal matches only a cluster made of that one code point:
//   CR LF is one cluster and is not a line feed, "#" followed by a combining
//   mark is not "#";
// - a cluster is classified by its first code point (see CharClass);
// - a table built by the constructor is complete and immutable, so one
//   instance may be read from several threads at once (one from onDemand
//   may not). Pass it by reference: copying copies the table.
//
// Between two ASCII code units there is always a boundary, except inside
// CR LF, so the table holds only the windows of text around non-ASCII
// characters; a text of ASCII alone needs none.

// A half-open range [start, end) of QString indices.
struct TextRange {
    qsizetype start = 0;
    qsizetype end = 0;

    qsizetype length() const { return end - start; }
    bool isEmpty() const { return end <= start; }

    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// Classification of one code point by its Unicode properties.
namespace CharClass {
// General category L (all letters, any script).
bool isLetter(char32_t codePoint);
// General category N (Nd, Nl, No): every character with a numeric value apart
// from the few CJK ideographs that carry one only as a Han reading.
bool isNumeric(char32_t codePoint);
// The Unicode White_Space property: tab, line feed, vertical tab, form feed,
// carriage return, space, U+0085, and the Zs, Zl and Zp characters.
bool isWhiteSpace(char32_t codePoint);
// Horizontal white space for trimming: the tab and the space separators (Zs).
bool isHorizontalSpace(char32_t codePoint);
// The Unicode Alphabetic property: category L, letter numbers (Nl) and
// Other_Alphabetic (circled letters, vowel signs), wider than isLetter.
bool isAlphabetic(char32_t codePoint);
// Any Unicode numeric type (Decimal, Digit, Numeric): besides category N, the
// ideographs with a numeric value (U+4E00 and others).
bool hasNumericType(char32_t codePoint);
} // namespace CharClass

class TextClusters {
public:
    TextClusters();
    explicit TextClusters(const QString& text);
    // A table built only where it is read: each window around non-ASCII text
    // when a question first reaches it, so that a pass costs what it reads and
    // an ASCII text costs nothing. Reading builds it: unlike a complete table
    // it must stay on one thread.
    static TextClusters onDemand(const QString& text);

    const QString& text() const { return m_text; }
    qsizetype size() const { return m_text.size(); }

    bool isBoundary(qsizetype pos) const { return pos >= 0 && pos <= size() && boundaryAt(pos); }
    // The end of the cluster that starts at pos (size() from size() on).
    qsizetype next(qsizetype pos) const
    {
        if (pos >= size())
            return size();
        ++pos;
        while (!boundaryAt(pos))
            ++pos;
        return pos;
    }
    // The start of the cluster that ends at pos (0 at 0).
    qsizetype previous(qsizetype pos) const
    {
        if (pos <= 0)
            return 0;
        pos = std::min(pos, size()) - 1;
        while (!boundaryAt(pos))
            --pos;
        return pos;
    }
    // The position count clusters after pos, stopping at limit.
    qsizetype advance(qsizetype pos, qsizetype count, qsizetype limit) const;
    // The number of clusters in range.
    qsizetype count(TextRange range) const;

    // The code unit at pos, as AsciiUnits reads it: the line tests that run
    // over either kind of text compare a cluster's first unit through it.
    char16_t unit(qsizetype pos) const { return units()[pos]; }
    // The first code point of the cluster at pos (an unpaired surrogate stands
    // for itself).
    char32_t codePoint(qsizetype pos) const
    {
        const char16_t c = units()[pos];
        return QChar::isHighSurrogate(c) ? surrogatePairAt(pos) : c;
    }
    // True when a cluster starts at pos and is exactly the one code point c.
    bool isChar(qsizetype pos, char16_t c) const
    {
        return pos >= 0 && pos < size() && units()[pos] == c && boundaryAt(pos) && boundaryAt(pos + 1);
    }
    // True when the text at pos reads literal, every code unit of it a
    // single-code-point cluster, ending at or before limit.
    bool startsWith(qsizetype pos, QStringView literal, qsizetype limit) const;
    // The same for a literal ended by a null code unit, read without first
    // measuring its length (the line tests pass such literals by the dozen).
    bool startsWith(qsizetype pos, const char16_t* literal, qsizetype limit) const;
    // The first position in within where literal starts (as startsWith).
    std::optional<qsizetype> find(QStringView literal, TextRange within) const;

    // ASCII is answered inline: these are asked of most lines.
    bool isLetter(qsizetype pos) const
    {
        const char16_t c = units()[pos];
        return c < 0x80 ? (c | 0x20) >= u'a' && (c | 0x20) <= u'z' : CharClass::isLetter(codePoint(pos));
    }
    bool isNumeric(qsizetype pos) const
    {
        const char16_t c = units()[pos];
        return c < 0x80 ? c >= u'0' && c <= u'9' : CharClass::isNumeric(codePoint(pos));
    }
    bool isWhiteSpace(qsizetype pos) const
    {
        const char16_t c = units()[pos];
        return c < 0x80 ? c == u' ' || (c >= u'\t' && c <= u'\r') : CharClass::isWhiteSpace(codePoint(pos));
    }
    bool isHorizontalSpace(qsizetype pos) const
    {
        const char16_t c = units()[pos];
        return c < 0x80 ? c == u' ' || c == u'\t' : CharClass::isHorizontalSpace(codePoint(pos));
    }

    // range without leading and trailing horizontal white space.
    TextRange trimmed(TextRange range) const;
    // The first line-feed cluster at or after pos, or limit.
    qsizetype lineEnd(qsizetype pos, qsizetype limit) const;

    QStringView view(TextRange range) const;
    QString string(TextRange range) const { return view(range).toString(); }

    // The end of the run of ASCII code units of chars from `from` on, before
    // stop; sets carriageReturn when the run holds a CR.
    static qsizetype asciiRunEnd(const char16_t* chars, qsizetype from, qsizetype stop, bool& carriageReturn);

private:
    const char16_t* units() const { return m_units; }
    char32_t surrogatePairAt(qsizetype pos) const;

    bool boundaryAt(qsizetype pos) const
    {
        if (pos <= 0 || pos >= size())
            return true;
        const char16_t before = units()[pos - 1];
        const char16_t after = units()[pos];
        if ((before | after) < 0x80) [[likely]]
            return before != u'\r' || after != u'\n';
        return windowBoundaryAt(pos);
    }
    bool windowBoundaryAt(qsizetype pos) const;
    qsizetype markWindowAround(qsizetype nonAscii) const;
    void markWindow(qsizetype start, qsizetype end) const;

    QString m_text;
    // m_text's code units. A copy of the text shares them, so a copied or
    // moved instance may keep the pointer.
    const char16_t* m_units = u"";
    // Two bits for each position inside a window marked so far: whether it is
    // known, and whether a cluster starts there. Side by side, one read
    // answers both. Empty until the first window is marked.
    enum WindowBits : std::uint8_t { knownBit = 1, boundaryBit = 2 };
    std::uint8_t windowBits(qsizetype pos) const
    {
        return (m_windowBits[static_cast<size_t>(pos) >> 2] >> ((pos & 3) * 2)) & 3;
    }
    void setWindowBits(qsizetype pos, std::uint8_t bits) const
    {
        m_windowBits[static_cast<size_t>(pos) >> 2] |= static_cast<std::uint8_t>(bits << ((pos & 3) * 2));
    }
    mutable std::vector<std::uint8_t> m_windowBits;
};
