#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

// What the "Preview" button of an image row opens: the indexed images of the
// file's own folder by file name (localised, ignoring case; equal names keep
// the order they were given in), and the file's place among them. A folder with
// no indexed image gives the file alone; a file missing from the list gives 0.
struct ImagePreviewList {
    QList<QUrl> imageURLs;
    int currentIndex = 0;

    static ImagePreviewList make(const QUrl& file, const QList<QUrl>& indexedImages);
    static ImagePreviewList make(const QUrl& file, const QHash<QString, QUrl>& imageIndex);
};
