/*
 * Turns the raw output of a "git cat-file --batch" child into answers. takeLine() cuts the header
 * off the front of the caller's buffer, parseHeader() says what it announces, and takeBytes() then
 * cuts off the body. The buffer is the only state they share; both takers leave it untouched when
 * they return nothing, so the caller can append more output and ask again.
 */
#include "CatFileProtocol.h"

#include <QList>
#include <QStringView>

#include <limits>

namespace {

// At most three blank-separated fields; runs of blanks count as one, and the third
// field keeps whatever follows it.
QList<QStringView> splitFields(QStringView header)
{
    QList<QStringView> fields;
    qsizetype position = 0;
    while (position < header.size()) {
        while (position < header.size() && header[position] == QLatin1Char(' '))
            ++position;
        if (position == header.size())
            break;
        // The third field runs to the end of the header, so "abc blob 12 x" yields "12 x", which
        // parseSize() refuses instead of reading 12.
        const qsizetype end = fields.size() == 2 ? header.size() : header.indexOf(QLatin1Char(' '), position);
        const qsizetype stop = end < 0 ? header.size() : end;
        fields.append(header.mid(position, stop - position));
        position = stop;
    }
    return fields;
}

std::optional<qint64> parseSize(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    qint64 size = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        const int digit = c.unicode() - '0';
        // The test comes before the multiplication, so nothing overflows. With size at
        // 922337203685477580, a digit 6 passes and gives the largest size accepted, one below the
        // maximum; a digit 7 is refused.
        if (size > (std::numeric_limits<qint64>::max() - 1 - digit) / 10)
            return std::nullopt; // size + 1 (the closing newline) must still fit
        size = size * 10 + digit;
    }
    return size;
}

} // namespace

namespace CatFileProtocol {

bool isSendable(const QString& objectName)
{
    return !objectName.contains(QLatin1Char('\n')) && !objectName.contains(QChar(0))
        && !objectName.endsWith(QLatin1Char('\r'));
}

Header parseHeader(const QString& header, const QString& request)
{
    if (header == request + QLatin1String(" missing"))
        return {Header::Kind::missing, 0};
    const QList<QStringView> fields = splitFields(header);
    if (fields.size() < 2)
        return {Header::Kind::bad, 0};
    // Reached when the name in the answer is not the request as sent; a second field "missing" is
    // enough then.
    if (fields[1] == QLatin1String("missing"))
        return {Header::Kind::missing, 0};
    if (fields.size() == 3) {
        if (const std::optional<qint64> size = parseSize(fields[2]))
            return {Header::Kind::object, *size};
    }
    return {Header::Kind::unparseable, 0};
}

std::optional<QByteArray> takeLine(QByteArray& buffer)
{
    const qsizetype end = buffer.indexOf('\n');
    if (end < 0)
        return std::nullopt;
    QByteArray line = buffer.first(end);
    buffer.remove(0, end + 1);
    return line;
}

std::optional<QByteArray> takeBytes(QByteArray& buffer, qint64 count)
{
    if (count < 0 || buffer.size() < count)
        return std::nullopt;
    QByteArray bytes = buffer.first(count);
    buffer.remove(0, count);
    return bytes;
}

} // namespace CatFileProtocol
