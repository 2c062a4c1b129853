#include "NoteBody.h"

#include <QStringEncoder>

#include <zstd.h>

#include <cstring>
#include <optional>

namespace {

// Shorter texts gain too little from compressing to pay for the frame's header.
constexpr qsizetype compressFrom = 256;
// The fastest of zstd's regular levels: the index packs every note of a vault
// on its first walk. Over 10,000 real notes it packs as small as deflate at
// its fastest level (0.387 of the bytes) in a third of the time.
constexpr int compressionLevel = 1;
// A packer keeps the room its buffers grew to up to this size: a rare very
// long note must not leave megabytes held for the rest of a walk.
constexpr qsizetype keptBufferBytes = 256 * 1024;

// The bytes may lie at any address: copied, not read in place as UTF-16 units.
QString utf16Text(QByteArrayView bytes)
{
    QString text(bytes.size() / qsizetype(sizeof(char16_t)), Qt::Uninitialized);
    std::memcpy(text.data(), bytes.data(), size_t(text.size()) * sizeof(char16_t));
    return text;
}

void releaseIfLarge(QByteArray& buffer)
{
    if (buffer.capacity() > keptBufferBytes)
        buffer = QByteArray();
}

} // namespace

// What bodies are packed and read with: each zstd context is made on first
// use and kept with its tables between bodies; the buffers keep their room.
class NoteBody::Packer {
public:
    Packer() = default;
    ~Packer()
    {
        ZSTD_freeCCtx(m_compressor);
        ZSTD_freeDCtx(m_decompressor);
    }
    Packer(const Packer&) = delete;
    Packer& operator=(const Packer&) = delete;

    // The text's UTF-8 bytes, valid until the next call; none when UTF-8
    // cannot carry the text.
    std::optional<QByteArrayView> utf8(QStringView text)
    {
        QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
        m_utf8.resize(encoder.requiredSpace(text.size()));
        const char* end = encoder.appendToBuffer(m_utf8.data(), text);
        if (encoder.hasError())
            return std::nullopt;
        return QByteArrayView(m_utf8.data(), end - m_utf8.data());
    }

    // The packing's byte followed by a zstd frame (which says the size it
    // unpacks to), sized exactly; none when compressing does not make the
    // bytes shorter.
    std::optional<QByteArray> compressed(char packing, QByteArrayView bytes)
    {
        if (!readyToCompress())
            return std::nullopt;
        m_compressed.resize(1 + qsizetype(ZSTD_compressBound(size_t(bytes.size()))));
        const size_t size = ZSTD_compress2(m_compressor, m_compressed.data() + 1, size_t(m_compressed.size() - 1),
                                           bytes.data(), size_t(bytes.size()));
        std::optional<QByteArray> packed;
        if (!ZSTD_isError(size) && qsizetype(size) < bytes.size()) {
            m_compressed[0] = packing;
            packed = QByteArray(m_compressed.data(), 1 + qsizetype(size));
        }
        releaseIfLarge(m_compressed);
        return packed;
    }

    // After the text's UTF-8 is used.
    void releaseUtf8() { releaseIfLarge(m_utf8); }

    // The text of a zstd frame; empty when the frame does not unpack to the
    // size it says.
    QString decompressed(QByteArrayView frame)
    {
        const unsigned long long size = ZSTD_getFrameContentSize(frame.data(), size_t(frame.size()));
        if (size == ZSTD_CONTENTSIZE_UNKNOWN || size == ZSTD_CONTENTSIZE_ERROR || !readyToDecompress())
            return QString();
        m_utf8.resize(qsizetype(size));
        const size_t made = ZSTD_decompressDCtx(m_decompressor, m_utf8.data(), size_t(m_utf8.size()), frame.data(),
                                                size_t(frame.size()));
        QString text;
        if (!ZSTD_isError(made) && made == size)
            text = QString::fromUtf8(m_utf8);
        releaseUtf8();
        return text;
    }

private:
    bool readyToCompress()
    {
        if (m_compressor)
            return true;
        m_compressor = ZSTD_createCCtx();
        if (!m_compressor)
            return false;
        ZSTD_CCtx_setParameter(m_compressor, ZSTD_c_compressionLevel, compressionLevel);
        ZSTD_CCtx_setParameter(m_compressor, ZSTD_c_checksumFlag, 0);
        ZSTD_CCtx_setParameter(m_compressor, ZSTD_c_contentSizeFlag, 1);
        return true;
    }
    bool readyToDecompress()
    {
        if (!m_decompressor)
            m_decompressor = ZSTD_createDCtx();
        return m_decompressor != nullptr;
    }

    ZSTD_CCtx* m_compressor = nullptr;
    ZSTD_DCtx* m_decompressor = nullptr;
    // Not vectors: growing one fills the new room with zeros, for every note.
    QByteArray m_utf8;
    QByteArray m_compressed;
};

NoteBody::Packer*& NoteBody::scopedPacker()
{
    thread_local Packer* packer = nullptr;
    return packer;
}

NoteBody::PackingScope::PackingScope()
{
    if (scopedPacker())
        return;
    m_packer = std::make_unique<Packer>();
    scopedPacker() = m_packer.get();
}

NoteBody::PackingScope::~PackingScope()
{
    if (m_packer)
        scopedPacker() = nullptr;
}

NoteBody::NoteBody(QStringView text)
{
    if (text.isEmpty())
        return;
    Packer own;
    Packer& packer = scopedPacker() ? *scopedPacker() : own;
    const std::optional<QByteArrayView> utf8 = packer.utf8(text);
    if (!utf8) {
        packer.releaseUtf8();
        m_bytes.reserve(1 + text.size() * qsizetype(sizeof(char16_t)));
        m_bytes.append(char(Packing::utf16));
        m_bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * qsizetype(sizeof(char16_t)));
        return;
    }
    if (utf8->size() >= compressFrom) {
        if (std::optional<QByteArray> compressed = packer.compressed(char(Packing::compressedUtf8), *utf8)) {
            m_bytes = std::move(*compressed);
            packer.releaseUtf8();
            return;
        }
    }
    // Sized exactly: held for good, spare room would cost more than the bytes.
    m_bytes.reserve(1 + utf8->size());
    m_bytes.append(char(Packing::utf8));
    m_bytes.append(*utf8);
    packer.releaseUtf8();
}

QString NoteBody::text() const
{
    if (m_bytes.isEmpty())
        return QString();
    const QByteArrayView packed = QByteArrayView(m_bytes).sliced(1);
    switch (Packing(m_bytes.front())) {
    case Packing::utf8:
        return QString::fromUtf8(packed);
    case Packing::compressedUtf8: {
        Packer own;
        return (scopedPacker() ? *scopedPacker() : own).decompressed(packed);
    }
    case Packing::utf16:
        break;
    }
    return utf16Text(packed);
}
