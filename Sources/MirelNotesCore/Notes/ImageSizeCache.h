#pragma once

#include "MirelNotesCore/Notes/ImageFileResolver.h"

#include <QHash>
#include <QSizeF>
#include <QString>

#include <optional>

// Natural sizes of image files, recorded by the views that draw them and read
// by the renderer to reserve an embed's line height without decoding the
// image. Each size is kept with the modification time and byte size of the
// file it was measured from: a file replaced on disk no longer matches and
// its size is unknown until the views measure it again. The views' image
// loader holds one for every view drawing with it; GUI thread only.
class ImageSizeCache {
public:
    // The recorded size of file, when recorded from the same version of it.
    std::optional<QSizeF> size(const ImageFile& file) const;
    // Records (or replaces) the size measured from file.
    void record(const ImageFile& file, QSizeF naturalSize);
    qsizetype count() const { return m_entries.size(); }

private:
    struct Entry {
        QDateTime modified;
        qint64 bytes = 0;
        QSizeF size;
    };
    QHash<QString, Entry> m_entries; // by path
};
