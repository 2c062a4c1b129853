#include "TextCase.h"

#include "TextClusters.h"

namespace TextCase {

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
