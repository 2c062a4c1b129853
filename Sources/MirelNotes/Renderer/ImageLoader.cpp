#include "ImageLoader.h"

#include "MirelNotesCore/Notes/RegularFileBytes.h"

#include <QBuffer>
#include <QImageReader>
#include <QMetaObject>

#include <algorithm>

namespace {

qsizetype costInKiB(const LoadedImage& loaded)
{
    return std::max<qsizetype>(loaded.image.sizeInBytes() / 1024, 1);
}

} // namespace

ImageLoader::ImageLoader(Mode mode, qint64 cacheBytes, QObject* parent)
    : QObject(parent)
    , m_mode(mode)
{
    m_cache.setMaxCost(std::max<qsizetype>(cacheBytes / 1024, 1));
    // Decodes are disk and CPU bound; two at a time keep the GUI responsive.
    m_pool.setMaxThreadCount(2);
    QImageReader::setAllocationLimit(allocationLimitMB);
}

// Running decodes end before the cache goes; their queued results, addressed
// to this object, are dropped with it.
ImageLoader::~ImageLoader()
{
    m_pool.clear();
    m_pool.waitForDone();
}

QString ImageLoader::keyOf(const ImageFile& file)
{
    return file.path + u'\n' + QString::number(file.modified.toMSecsSinceEpoch()) + u'\n'
        + QString::number(file.bytes);
}

LoadedImage ImageLoader::decode(const QString& path, QSize maxSize)
{
    LoadedImage loaded;
    std::optional<QByteArray> bytes = RegularFileBytes::read(path, ImageFileResolver::maxFileSize + 1);
    if (!bytes || bytes->isEmpty() || bytes->size() > ImageFileResolver::maxFileSize)
        return loaded;
    QBuffer buffer(&*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize natural = reader.size();
    loaded.animated = reader.supportsAnimation() && reader.imageCount() > 1;
    if (natural.isValid() && maxSize.isValid() && !maxSize.isEmpty()
        && (natural.width() > maxSize.width() || natural.height() > maxSize.height()))
        reader.setScaledSize(natural.scaled(maxSize, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    loaded.image = reader.read();
    if (loaded.image.isNull())
        return LoadedImage();
    loaded.naturalSize = natural.isValid() && !natural.isEmpty() ? natural : loaded.image.size();
    return loaded;
}

bool ImageLoader::covers(const Entry& entry, QSize maxSize) const
{
    const LoadedImage& loaded = *entry.loaded;
    if (!loaded.isValid() || loaded.image.size() == loaded.naturalSize)
        return true;
    if (!maxSize.isValid() || maxSize.isEmpty())
        return false;
    return entry.askedSize.width() >= maxSize.width() && entry.askedSize.height() >= maxSize.height();
}

std::shared_ptr<const LoadedImage> ImageLoader::image(const ImageFile& file, QSize maxSize)
{
    const QString key = keyOf(file);
    Entry* entry = m_cache.object(key);
    if (entry && covers(*entry, maxSize))
        return entry->loaded;
    if (m_mode == Mode::synchronous) {
        store(key, decode(file.path, maxSize), maxSize);
        return m_cache.object(key) ? m_cache.object(key)->loaded : nullptr;
    }
    start(file, key, maxSize);
    // A smaller decode stands in until the larger one arrives.
    return entry ? entry->loaded : nullptr;
}

std::shared_ptr<const LoadedImage> ImageLoader::cached(const ImageFile& file) const
{
    const Entry* entry = m_cache.object(keyOf(file));
    return entry ? entry->loaded : nullptr;
}

void ImageLoader::store(const QString& key, LoadedImage loaded, QSize askedSize)
{
    const qsizetype cost = std::min(costInKiB(loaded), m_cache.maxCost());
    auto entry = new Entry{std::make_shared<const LoadedImage>(std::move(loaded)), askedSize};
    m_cache.insert(key, entry, cost);
}

void ImageLoader::start(const ImageFile& file, const QString& key, QSize maxSize)
{
    if (m_pending.contains(key))
        return;
    m_pending.insert(key);
    const QString path = file.path;
    m_pool.start([this, path, key, maxSize] {
        LoadedImage loaded = decode(path, maxSize);
        QMetaObject::invokeMethod(
            this,
            [this, path, key, maxSize, loaded = std::move(loaded)]() mutable {
                m_pending.remove(key);
                store(key, std::move(loaded), maxSize);
                emit imageReady(path);
            },
            Qt::QueuedConnection);
    });
}

qint64 ImageLoader::cachedBytes() const
{
    qint64 total = 0;
    for (const QString& key : m_cache.keys())
        total += m_cache.object(key)->loaded->image.sizeInBytes();
    return total;
}

void ImageLoader::waitForPending()
{
    m_pool.waitForDone();
}
