#pragma once

#include "MirelNotesCore/Notes/ImageFileResolver.h"
#include "MirelNotesCore/Notes/ImageSizeCache.h"

#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <memory>

// An image file decoded for drawing, with what its header told.
struct LoadedImage {
    QImage image;        // scaled down to the size asked for, never up; null when unreadable
    QSize naturalSize;   // the file's own size; empty when unreadable
    bool animated = false; // more than one frame in a format that animates

    bool isValid() const { return !image.isNull() && !naturalSize.isEmpty(); }
};

// The image loader of the views, made once by the application and handed to
// every editor and preview it builds: each file (a path at one modification
// time and byte size, so a replaced file loads again) is decoded once into a
// cache bounded by decoded bytes, least recently used first out. Files are
// read through RegularFileBytes (never blocking on a FIFO or device) up to
// ImageFileResolver's size cap and decoded with an allocation limit, so a
// huge or hostile file costs neither the GUI thread nor the memory.
//
// In the background mode a miss starts one decode on the loader's own pool
// and answers nothing; `imageReady` tells the path once the result is cached
// (an unreadable file is cached as unreadable, so it is not read again on
// every paint). The synchronous mode decodes on the caller's thread (tests
// and benchmarks).
class ImageLoader : public QObject {
    Q_OBJECT

public:
    enum class Mode { background, synchronous };

    static constexpr qint64 defaultCacheBytes = 256LL * 1024 * 1024;
    static constexpr int allocationLimitMB = 256;

    explicit ImageLoader(Mode mode = Mode::background, qint64 cacheBytes = defaultCacheBytes,
                         QObject* parent = nullptr);
    ~ImageLoader() override;

    // The decoded image of file, at most maxSize (an empty maxSize: the
    // natural size). A cached decode at least as large as asked (or at its
    // natural size) answers at once; otherwise a decode starts (background)
    // or runs (synchronous). Null while pending; an invalid LoadedImage for
    // an unreadable file.
    std::shared_ptr<const LoadedImage> image(const ImageFile& file, QSize maxSize = {});
    // What is cached for file, without starting anything.
    std::shared_ptr<const LoadedImage> cached(const ImageFile& file) const;

    // The decode itself, safe on any thread.
    static LoadedImage decode(const QString& path, QSize maxSize);

    Mode mode() const { return m_mode; }
    qint64 cachedBytes() const;
    int pendingCount() const { return int(m_pending.size()); }
    // The natural sizes the views measured from this loader's pictures, which
    // the renderers drawing with it read to reserve an embed's line.
    ImageSizeCache& sizes() { return m_sizes; }
    const ImageSizeCache& sizes() const { return m_sizes; }
    // Waits for every running decode; their results reach the cache on the
    // next turn of the event loop.
    void waitForPending();

signals:
    void imageReady(const QString& path);

private:
    struct Entry {
        std::shared_ptr<const LoadedImage> loaded;
        QSize askedSize;
    };

    static QString keyOf(const ImageFile& file);
    bool covers(const Entry& entry, QSize maxSize) const;
    void store(const QString& key, LoadedImage loaded, QSize askedSize);
    void start(const ImageFile& file, const QString& key, QSize maxSize);

    Mode m_mode;
    QCache<QString, Entry> m_cache; // cost in KiB
    QSet<QString> m_pending;
    ImageSizeCache m_sizes;
    QThreadPool m_pool;
};
