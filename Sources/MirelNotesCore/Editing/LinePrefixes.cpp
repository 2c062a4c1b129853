/*
 * Reads the Markdown prefix at the start of one line and works out what the next line begins with.
 * Each reader skips the leading spaces, matches its marker at that offset, and returns the prefix
 * as it stands together with its continuation, or nothing. A list line is tried as a bullet first
 * and as a number second, and both look for a checkbox right after the marker. Whatever the
 * marker, its end must be a character boundary before it is accepted. No state is kept between
 * calls.
 */
#include "LinePrefixes.h"

#include "MirelNotesCore/Editing/ClusterSnap.h"
#include "MirelNotesCore/Markdown/DecimalInteger.h"

#include <limits>

namespace {

constexpr char16_t bullet = u'\u2022';

qsizetype indentLength(QStringView line)
{
    qsizetype i = 0;
    while (i < line.size() && line[i] == u' ')
        ++i;
    return i;
}

// Length of "[s] " at pos (s one of space, x, X, -), or 0.
qsizetype checkboxLength(QStringView line, qsizetype pos)
{
    // The length test comes first so that pos + 3 is a valid index. It also turns away "[x]" at
    // the line's very end, which has no space after it.
    if (line.size() - pos < 4 || line[pos] != u'[' || line[pos + 2] != u']' || line[pos + 3] != u' ')
        return 0;
    const QChar state = line[pos + 1];
    const bool known = state == u' ' || state == u'x' || state == u'X' || state == u'-';
    return known ? 4 : 0;
}

// A prefix is taken only when it ends between two characters.
bool endsCharacter(QStringView line, qsizetype end)
{
    return ClusterSnap::startsCharacter(line, end);
}

std::optional<ListPrefixInfo> bulletItem(QStringView line, qsizetype indent)
{
    if (line.size() - indent < 2 || line[indent + 1] != u' ')
        return std::nullopt;
    const QChar marker = line[indent];
    if (marker != u'-' && marker != u'*' && marker != u'+' && marker != bullet)
        return std::nullopt;
    // "•" goes on as "-", the other markers as themselves. The separating space is added by the
    // returns below, together with an unchecked box where there was one.
    const QString continued = QString(indent, u' ') + (marker == bullet ? QChar(u'-') : marker);
    // A box whose last space carries a combining mark is not taken, but the line can still be a
    // plain bullet through the check below; "[ ]" then belongs to the item's text.
    if (const qsizetype box = checkboxLength(line, indent + 2); box > 0 && endsCharacter(line, indent + 2 + box))
        return ListPrefixInfo{line.left(indent + 2 + box).toString(), continued + QStringLiteral(" [ ] "), true, true};
    if (!endsCharacter(line, indent + 2))
        return std::nullopt;
    return ListPrefixInfo{line.left(indent + 2).toString(), continued + u' ', false, true};
}

std::optional<ListPrefixInfo> numberedItem(QStringView line, qsizetype indent)
{
    qsizetype digitsEnd = indent;
    while (digitsEnd < line.size() && line[digitsEnd] >= u'0' && line[digitsEnd] <= u'9')
        ++digitsEnd;
    if (digitsEnd == indent || line.size() - digitsEnd < 2 || line[digitsEnd] != u'.' || line[digitsEnd + 1] != u' ')
        return std::nullopt;
    // Digits that give no number make the line no item at all, unlike the largest number, which
    // stays an item without a successor.
    const std::optional<qint64> number = parseDecimalInteger(line.mid(indent, digitsEnd - indent));
    if (!number)
        return std::nullopt;
    // The largest number has no successor; N + 1 there would overflow.
    const bool hasSuccessor = *number < std::numeric_limits<qint64>::max();
    // The number is continued, not its digits: "  9. " gives "  10. " and "007. " gives "8. ".
    const QString next = hasSuccessor ? QString(indent, u' ') + QString::number(*number + 1) + QStringLiteral(". ") : QString();
    const qsizetype afterMarker = digitsEnd + 2;
    if (const qsizetype box = checkboxLength(line, afterMarker); box > 0 && endsCharacter(line, afterMarker + box)) {
        const QString continuation = hasSuccessor ? next + QStringLiteral("[ ] ") : QString();
        return ListPrefixInfo{line.left(afterMarker + box).toString(), continuation, true, hasSuccessor};
    }
    if (!endsCharacter(line, afterMarker))
        return std::nullopt;
    return ListPrefixInfo{line.left(afterMarker).toString(), next, false, hasSuccessor};
}

} // namespace

std::optional<ListPrefixInfo> listPrefixInfo(QStringView line)
{
    const qsizetype indent = indentLength(line);
    // No line matches both readers, as a bullet's marker is never a digit.
    if (auto item = bulletItem(line, indent))
        return item;
    return numberedItem(line, indent);
}

std::optional<LinePrefixInfo> standaloneCheckboxPrefixInfo(QStringView line)
{
    const qsizetype indent = indentLength(line);
    const qsizetype box = checkboxLength(line, indent);
    if (box == 0 || !endsCharacter(line, indent + box))
        return std::nullopt;
    return LinePrefixInfo{line.left(indent + box).toString(), QString(indent, u' ') + QStringLiteral("[ ] ")};
}

std::optional<LinePrefixInfo> blockquotePrefixInfo(QStringView line)
{
    const qsizetype indent = indentLength(line);
    if (line.size() - indent < 2 || line[indent] != u'>' || line[indent + 1] != u' ' || !endsCharacter(line, indent + 2))
        return std::nullopt;
    const QString prefix = line.left(indent + 2).toString();
    // The prefix is its own continuation, indent included; for "> > a" that is "> ".
    return LinePrefixInfo{prefix, prefix};
}
