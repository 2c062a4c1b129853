#include "TextCase.h"

#include "TextClusters.h"

namespace {

void lowerAsciiInPlace(QChar* data, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i].unicode();
        if (c >= u'A' && c <= u'Z')
            data[i] = QChar(c + (u'a' - u'A'));
    }
}

// Full Unicode lower-casing. QString::toLower looks every character up in the
// Unicode tables, which made it most of a search's time over mostly ASCII
// notes: ASCII runs are lowered here, and only the runs between them go to Qt.
QString lowered(const QString& text)
{
    QString result;
    result.reserve(text.size());
    const QStringView view(text);
    const qsizetype size = view.size();
    for (qsizetype start = 0; start < size;) {
        const bool ascii = view[start].unicode() < 0x80;
        qsizetype end = start + 1;
        while (end < size && (view[end].unicode() < 0x80) == ascii)
            ++end;
        if (ascii) {
            const qsizetype at = result.size();
            result.append(view.sliced(start, end - start));
            lowerAsciiInPlace(result.data() + at, end - start);
        } else {
            result.append(view.sliced(start, end - start).toString().toLower());
        }
        start = end;
    }
    return result;
}

} // namespace

namespace TextCase {

QString folded(const QString& text)
{
    return lowered(text).normalized(QString::NormalizationForm_C);
}

QString capitalizedWords(const QString& text)
{
    const TextClusters clusters(text);
    QString result;
    result.reserve(text.size());
    bool atWordStart = true;
    for (qsizetype pos = 0; pos < clusters.size();) {
        const qsizetype end = clusters.next(pos);
        const QString cluster = text.mid(pos, end - pos);
        if (clusters.isWhiteSpace(pos)) {
            result += cluster;
            atWordStart = true;
        } else {
            result += atWordStart ? cluster.toUpper() : cluster.toLower();
            atWordStart = false;
        }
        pos = end;
    }
    return result;
}

} // namespace TextCase
