#include "StarredNotes.h"

#include "FileNode.h"

#include <QDir>
#include <QStringList>

namespace StarredNotes {

QString defaultsKey()
{
    return QStringLiteral("starredURLs");
}

std::optional<QSet<QUrl>> restored(const QVariant& stored)
{
    if (stored.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QSet<QUrl> starred;
    for (const QVariant& entry : stored.toList()) {
        if (entry.typeId() == QMetaType::QString && QDir::isAbsolutePath(entry.toString()))
            starred.insert(fileUrl(entry.toString()));
    }
    return starred;
}

QVariantList stored(const QSet<QUrl>& starred)
{
    QStringList paths;
    paths.reserve(starred.size());
    for (const QUrl& url : starred)
        paths.append(url.toLocalFile());
    paths.sort();
    QVariantList texts;
    texts.reserve(paths.size());
    for (const QString& path : paths)
        texts.append(path);
    return texts;
}

} // namespace StarredNotes
