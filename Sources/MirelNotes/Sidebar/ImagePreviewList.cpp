#include "ImagePreviewList.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

QString folderOf(const QUrl& url)
{
    return QDir::cleanPath(QFileInfo(url.toLocalFile()).path());
}

} // namespace

ImagePreviewList ImagePreviewList::make(const QUrl& file, const QList<QUrl>& indexedImages)
{
    const QString folder = folderOf(file);
    QList<QUrl> kept;
    for (const QUrl& image : indexedImages) {
        if (folderOf(image) == folder)
            kept.append(image);
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(kept.begin(), kept.end(), [&collator](const QUrl& a, const QUrl& b) {
        return collator.compare(a.fileName(), b.fileName()) < 0;
    });
    if (kept.isEmpty())
        kept.append(file);
    const QString path = QDir::cleanPath(file.toLocalFile());
    const auto found = std::find_if(kept.cbegin(), kept.cend(),
                                    [&path](const QUrl& image) { return QDir::cleanPath(image.toLocalFile()) == path; });
    return ImagePreviewList{kept, found == kept.cend() ? 0 : int(found - kept.cbegin())};
}

ImagePreviewList ImagePreviewList::make(const QUrl& file, const QHash<QString, QUrl>& imageIndex)
{
    return make(file, imageIndex.values());
}
