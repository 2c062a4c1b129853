/*
 * Scans from the start of a line and gives the offset just behind a marker, so callers can cut the
 * line there. The heading, number and bullet scans all finish in the same check of the closing
 * space.
 */
#include "LineMarkers.h"

#include "MirelNotesCore/Editing/ClusterSnap.h"

namespace {

// The code point at i and its length in units (an unpaired surrogate stands
// for itself).
std::pair<char32_t, qsizetype> codePointAt(QStringView text, qsizetype i)
{
    const QChar c = text[i];
    // Digits outside the basic plane take two units, so the scan must advance by the returned
    // length or it would stop inside a pair.
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(c, text[i + 1]), 2};
    return {c.unicode(), 1};
}

// end when the line has a space at end - 1 that ends a whole character.
std::optional<qsizetype> endingInSpace(QStringView line, qsizetype end)
{
    // The bounds are tested before the index is used, so callers may pass an end beyond a short
    // line, such as 2 for "-".
    if (end < 1 || end > line.size() || line[end - 1] != u' ' || !ClusterSnap::startsCharacter(line, end))
        return std::nullopt;
    return end;
}

} // namespace

namespace LineMarkers {

qsizetype decimalDigitsEnd(QStringView text, qsizetype i)
{
    while (i < text.size()) {
        const auto [codePoint, length] = codePointAt(text, i);
        if (!QChar::isDigit(codePoint))
            break;
        i += length;
    }
    return i;
}

bool startsWithWhole(QStringView line, QStringView prefix)
{
    return line.startsWith(prefix) && ClusterSnap::startsCharacter(line, prefix.size());
}

std::optional<qsizetype> headingMarkerEnd(QStringView line)
{
    qsizetype hashes = 0;
    // Counting stops at seven, enough to tell that a run is too long for a heading.
    while (hashes < line.size() && hashes < 7 && line[hashes] == u'#')
        ++hashes;
    if (hashes < 1 || hashes > 6)
        return std::nullopt;
    return endingInSpace(line, hashes + 1);
}

std::optional<qsizetype> numberMarkerEnd(QStringView line)
{
    const qsizetype digits = decimalDigitsEnd(line, 0);
    if (digits == 0 || digits >= line.size() || line[digits] != u'.')
        return std::nullopt;
    // In "12. a" the digits end at 2, the dot is at 2 and the space at 3, so the marker ends at 4.
    return endingInSpace(line, digits + 2);
}

std::optional<qsizetype> listMarkerEnd(QStringView line)
{
    if (!line.isEmpty() && (line[0] == u'-' || line[0] == u'*' || line[0] == u'+'))
        return endingInSpace(line, 2);
    return numberMarkerEnd(line);
}

} // namespace LineMarkers
