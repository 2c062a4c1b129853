#include "FontFamilyFilter.h"

#include <QRegularExpression>
#include <QSet>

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

QStringList familiesWithoutFoundries(const QStringList& databaseFamilies)
{
    static const QRegularExpression foundryTag(QStringLiteral(" \\[[^\\[\\]]*\\]$"));
    QStringList names;
    QSet<QString> seen;
    for (QString family : databaseFamilies) {
        family.remove(foundryTag);
        if (!seen.contains(family)) {
            seen.insert(family);
            names.append(family);
        }
    }
    return names;
}
