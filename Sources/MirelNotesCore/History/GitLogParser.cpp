/*
 * Parses git log text into revisions grouped by file key. parseNameOnlyLog() walks the lines with
 * the current commit as its state: a commit line replaces it, and each path line below adds one
 * revision under it. Paths go through unquotePath() and fileKey() first, so that they match the
 * keys the rest of the history uses. Dates become seconds from the reference date of NoteRevision.
 */
#include "GitLogParser.h"

#include "StrictUtf8.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QLatin1String separator("|||");
const QLatin1String commitMarker("COMMIT ");

// Blanks and tabs only, as git never pads these fields with anything else.
QStringView trimBlanks(QStringView text)
{
    const auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.mid(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

bool isHex(QStringView text)
{
    const auto isHexDigit = [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    };
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isHexDigit);
}

bool isCommitLine(QStringView line)
{
    if (!line.startsWith(commitMarker))
        return false;
    const qsizetype end = line.indexOf(separator);
    // The hash must be there: in "COMMIT |||x" the separator starts at 7, the marker's own length,
    // so the line counts as a path. A missing separator gives -1 and fails the same test.
    return end > commitMarker.size() && isHex(trimBlanks(line.mid(commitMarker.size(), end - commitMarker.size())));
}

char escapedByte(char c)
{
    switch (c) {
    case 'a': return '\a';
    case 'b': return '\b';
    case 't': return '\t';
    case 'n': return '\n';
    case 'v': return '\v';
    case 'f': return '\f';
    case 'r': return '\r';
    default: return c; // '"' and '\\'
    }
}

bool isOctal(char c)
{
    return c >= '0' && c <= '7';
}

} // namespace

namespace GitLogParser {

std::optional<double> parseInternetDateTime(QStringView text)
{
    // Qt::ISODate also takes looser forms, such as a date without a time or a time without an
    // offset, which would then be read as local time; the pattern admits one form. The \z refuses
    // a trailing line feed, which $ would let pass.
    static const QRegularExpression form(
        QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}(Z|[+-][0-9]{2}:[0-9]{2})\\z"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    const QDateTime moment = QDateTime::fromString(text.toString(), Qt::ISODate);
    if (!moment.isValid())
        return std::nullopt;
    return double(moment.toMSecsSinceEpoch()) / 1000.0 - NoteRevision::referenceDateUnixTime;
}

std::optional<Commit> parseCommitFields(QStringView fields)
{
    const qsizetype first = fields.indexOf(separator);
    if (first < 0)
        return std::nullopt;
    const qsizetype second = fields.indexOf(separator, first + separator.size());
    if (second < 0)
        return std::nullopt;
    const std::optional<double> date =
        parseInternetDateTime(trimBlanks(fields.mid(first + separator.size(), second - first - separator.size())));
    if (!date)
        return std::nullopt;
    return Commit{trimBlanks(fields.first(first)).toString(), *date,
                  trimBlanks(fields.mid(second + separator.size())).toString()};
}

QString unquotePath(QStringView line)
{
    if (line.size() < 2 || line.front() != QLatin1Char('"') || line.back() != QLatin1Char('"'))
        return line.toString();
    // Works on bytes, since one character may be spread over several escapes: \303\251 gives 0xC3
    // and 0xA9, which together decode to "é". Decoding waits until all bytes are collected.
    const QByteArray quoted = line.mid(1, line.size() - 2).toUtf8();
    QByteArray bytes;
    for (qsizetype i = 0; i < quoted.size(); ++i) {
        // A backslash with nothing after it stands for itself; this also keeps the look-ahead
        // below inside the array.
        if (quoted[i] != '\\' || i + 1 == quoted.size()) {
            bytes.append(quoted[i]);
        } else if (i + 3 < quoted.size() && isOctal(quoted[i + 1]) && isOctal(quoted[i + 2])
                   && isOctal(quoted[i + 3])) {
            bytes.append(char(((quoted[i + 1] - '0') << 6) | ((quoted[i + 2] - '0') << 3) | (quoted[i + 3] - '0')));
            i += 3;
        } else {
            bytes.append(escapedByte(quoted[++i]));
        }
    }
    // Bytes that are not UTF-8 have no text form, so the quoted line itself serves as the name.
    return decodeStrictUtf8(bytes).value_or(line.toString());
}

QString fileKey(const QString& keyPrefix, const QString& relPath)
{
    return keyPrefix.isEmpty() ? relPath : keyPrefix + QLatin1Char('/') + relPath;
}

ParsedLog parseNameOnlyLog(QStringView output, const QString& keyPrefix)
{
    ParsedLog parsed;
    std::optional<Commit> current;
    for (QStringView line : output.split(QLatin1Char('\n'))) {
        if (isCommitLine(line)) {
            // A commit that does not parse clears the previous one, or its files would be booked
            // under the wrong hash.
            current = parseCommitFields(line.mid(commitMarker.size()));
            parsed.commits += current ? 1 : 0;
            continue;
        }
        // File lines are not trimmed: a name may begin or end with a blank.
        if (line.isEmpty() || !current)
            continue;
        const QString key = fileKey(keyPrefix, unquotePath(line));
        // Appending keeps the order of the log, so a log with the newest commit first gives lists
        // with the newest revision first.
        parsed.revisions[key].append(NoteRevision{current->hash, key, current->date, current->summary});
        ++parsed.fileRevisions;
    }
    return parsed;
}

} // namespace GitLogParser
