/*
 * Looks sizes up by path and treats a stale entry as absent; it stays until record overwrites it.
 */
#include "ImageSizeCache.h"

std::optional<QSizeF> ImageSizeCache::size(const ImageFile& file) const
{
    const auto found = m_entries.constFind(file.path);
    if (found == m_entries.constEnd() || found->modified != file.modified || found->bytes != file.bytes)
        return std::nullopt;
    return found->size;
}

void ImageSizeCache::record(const ImageFile& file, QSizeF naturalSize)
{
    m_entries.insert(file.path, Entry{file.modified, file.bytes, naturalSize});
}
