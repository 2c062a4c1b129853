/*
 * Reads an embed's target as a name and an optional width. parse trims both parts and passes the
 * width's first piece to parseDecimal, which checks the form by hand before Qt converts it. A
 * width that fails any step is dropped and the name stays.
 */
#include "ImageEmbedTarget.h"

#include "MirelNotesCore/Editing/WikiImageEmbed.h"
#include "MirelNotesCore/Markdown/TextClusters.h"

#include <QStringTokenizer>

#include <cmath>

namespace {

QStringView firstNonEmptySegment(QStringView text, QChar separator)
{
    // Returns on the first pass: for "x300" the empty piece before the "x" is skipped and "300" is
    // taken.
    for (QStringView segment : QStringTokenizer(text, separator, Qt::SkipEmptyParts))
        return segment;
    return {};
}

char32_t codePointAt(QStringView text, qsizetype at)
{
    const QChar c = text[at];
    // An unpaired surrogate is returned as it stands.
    if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, text[at + 1]);
    return c.unicode();
}

qsizetype digitsFrom(QStringView text, qsizetype at)
{
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9')
        ++at;
    return at;
}

} // namespace

QStringView trimmedSpacesAndTabs(QStringView text)
{
    qsizetype start = 0;
    while (start < text.size()) {
        const char32_t c = codePointAt(text, start);
        if (!CharClass::isHorizontalSpace(c))
            break;
        // A code point above 0xFFFF takes two UTF-16 code units.
        start += c > 0xFFFF ? 2 : 1;
    }
    qsizetype end = text.size();
    while (end > start) {
        // Seen from the end, a pair shows its low half first; the bound on start keeps the step
        // inside what the front trim left.
        const bool pair = end - 2 >= start && text[end - 1].isLowSurrogate() && text[end - 2].isHighSurrogate();
        const qsizetype width = pair ? 2 : 1;
        if (!CharClass::isHorizontalSpace(codePointAt(text, end - width)))
            break;
        end -= width;
    }
    return text.mid(start, end - start);
}

std::optional<double> ImageEmbedTarget::parseDecimal(QStringView text)
{
    qsizetype at = 0;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-'))
        ++at;
    const qsizetype intEnd = digitsFrom(text, at);
    qsizetype end = intEnd;
    qsizetype fractionDigits = 0;
    if (end < text.size() && text[end] == u'.') {
        const qsizetype fractionEnd = digitsFrom(text, end + 1);
        fractionDigits = fractionEnd - end - 1;
        end = fractionEnd;
    }
    // Digits may be absent on one side of the point: "5." and ".5" pass this test, "." and "-" do
    // not.
    if (intEnd == at && fractionDigits == 0)
        return std::nullopt;
    if (end < text.size() && (text[end] == u'e' || text[end] == u'E')) {
        qsizetype exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == u'+' || text[exponent] == u'-'))
            ++exponent;
        const qsizetype exponentEnd = digitsFrom(text, exponent);
        // An exponent mark needs digits, so "4e" is refused instead of being read as 4.
        if (exponentEnd == exponent)
            return std::nullopt;
        end = exponentEnd;
    }
    // Anything left over refuses the whole text, which keeps out "400px" and, with the digit test
    // above, words such as "inf".
    if (end != text.size())
        return std::nullopt;
    bool ok = false;
    const double value = text.toString().toDouble(&ok);
    // Out of range: toDouble fails, or gives an infinity; either is no width.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

ImageEmbedTarget ImageEmbedTarget::parse(QStringView target)
{
    const auto [namePart, widthPart] = splitAtFirstSeparator(target, u'|');
    ImageEmbedTarget result{trimmedSpacesAndTabs(namePart).toString(), std::nullopt};
    if (!widthPart)
        return result;
    // Trimmed before the cut, not after: " 400x300 " gives "400", but "400 x 300" gives "400 "
    // with its space, which parseDecimal refuses.
    const QStringView number = firstNonEmptySegment(trimmedSpacesAndTabs(*widthPart), u'x');
    const std::optional<double> width = parseDecimal(number);
    if (width && *width > 0)
        result.width = width;
    return result;
}
