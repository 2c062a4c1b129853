#include "PreviewImageReader.h"

#include "MirelNotesCore/Notes/ImageFileResolver.h"
#include "MirelNotesCore/Notes/RegularFileBytes.h"

#include <QBuffer>
#include <QImageReader>

namespace {

// Qt keeps one allocation limit for the whole process, which the renderer's
// decoders set lower for thumbnails; the preview needs full-size pictures, so it
// raises the limit for its own read on the GUI thread and puts it back after.
class AllocationLimitScope {
public:
    explicit AllocationLimitScope(int limitMB)
        : m_previous(QImageReader::allocationLimit())
    {
        QImageReader::setAllocationLimit(limitMB);
    }
    ~AllocationLimitScope() { QImageReader::setAllocationLimit(m_previous); }
    AllocationLimitScope(const AllocationLimitScope&) = delete;
    AllocationLimitScope& operator=(const AllocationLimitScope&) = delete;

private:
    int m_previous;
};

// Checked from the header before anything is decoded.
bool fitsAllocationLimit(QSize size)
{
    constexpr qint64 bytesPerPixel = 4;
    return size.isValid() && !size.isEmpty()
        && qint64(size.width()) * size.height() * bytesPerPixel
        <= qint64(PreviewImageReader::allocationLimitMB) * 1024 * 1024;
}

} // namespace

namespace PreviewImageReader {

std::optional<PreviewImage> read(const QUrl& url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    constexpr qint64 maxBytes = ImageFileResolver::maxFileSize;
    std::optional<QByteArray> bytes = RegularFileBytes::read(url.toLocalFile(), maxBytes + 1);
    if (!bytes || bytes->isEmpty() || bytes->size() > maxBytes)
        return std::nullopt;
    QBuffer buffer(&*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!fitsAllocationLimit(reader.size()))
        return std::nullopt;
    PreviewImage result;
    result.animated = reader.supportsAnimation() && reader.imageCount() > 1;
    {
        const AllocationLimitScope limit(allocationLimitMB);
        result.image = reader.read();
    }
    if (result.image.isNull())
        return std::nullopt;
    buffer.close();
    result.bytes = std::move(*bytes);
    return result;
}

} // namespace PreviewImageReader
