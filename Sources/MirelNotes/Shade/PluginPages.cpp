#include "PluginPages.h"

qsizetype PluginPages::firstMatch(const QStringList& installed, const QString& id)
{
    const QString wanted = id.normalized(QString::NormalizationForm_C);
    for (qsizetype index = 0; index < installed.size(); ++index) {
        if (installed[index].normalized(QString::NormalizationForm_C) == wanted)
            return index;
    }
    return -1;
}
