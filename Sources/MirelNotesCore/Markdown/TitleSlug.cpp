/*
 * Lower-cases a title, hyphenates its spaces, then filters it cluster by cluster.
 */
#include "TitleSlug.h"

#include "TextClusters.h"

QString titleSlug(const QString& title, qsizetype length)
{
    QString lowered = title.toLower();
    lowered.replace(u' ', u'-');
    // Built after both edits, so its positions index lowered.
    const TextClusters text(lowered);
    QString kept;
    qsizetype clusters = 0;
    for (qsizetype pos = 0; pos < text.size() && clusters < length;) {
        const qsizetype end = text.next(pos);
        if (text.isChar(pos, u'-') || text.isLetter(pos) || text.isNumeric(pos)) {
            kept += QStringView(lowered).mid(pos, end - pos);
            // Dropped clusters don't count: "a!b" with length 2 gives "ab".
            ++clusters;
        }
        pos = end;
    }
    return kept;
}
