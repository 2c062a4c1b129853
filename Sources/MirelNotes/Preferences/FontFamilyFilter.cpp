#include "FontFamilyFilter.h"

QStringList filterFontFamilies(const QStringList& families, const QString& filter)
{
    if (filter.isEmpty())
        return families;
    const QString needle = filter.toLower();
    QStringList kept;
    for (const QString& family : families) {
        if (family.toLower().contains(needle))
            kept.append(family);
    }
    return kept;
}
