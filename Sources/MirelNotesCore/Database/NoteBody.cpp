#include "NoteBody.h"

#include <QStringEncoder>

#include <zlib.h>

#include <cstring>
#include <optional>

namespace {

// Shorter texts gain too little from deflating to pay for its header.
constexpr qsizetype deflateFrom = 256;
// Fast deflation: the index packs every note of a vault on its first walk.
constexpr int deflateLevel = 1;
// Notes are a few kilobytes: an 8 KB window finds nearly all the matches a
// 32 KB one does (0.387 against 0.386 of the bytes over 10,000 notes), and
// its smaller tables cost less to clear for every note.
constexpr int deflateWindowBits = 13;
constexpr int deflateMemoryLevel = 6;
// Reads take any window up to the largest zlib makes.
constexpr int inflateWindowBits = 15;
constexpr qsizetype sizeBytes = 4;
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

void writeSize(char* out, quint32 size)
{
    for (qsizetype i = 0; i < sizeBytes; ++i)
        out[i] = char((size >> (8 * i)) & 0xff);
}

quint32 readSize(const char* in)
{
    quint32 size = 0;
    for (qsizetype i = 0; i < sizeBytes; ++i)
        size |= quint32(uchar(in[i])) << (8 * i);
    return size;
}

} // namespace

// What bodies are packed and read with: each zlib stream is set up on first
// use and only reset between bodies; the buffers keep their room.
class NoteBody::Packer {
public:
    Packer() = default;
    ~Packer()
    {
        if (m_deflateReady)
            deflateEnd(&m_deflate);
        if (m_inflateReady)
            inflateEnd(&m_inflate);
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

    // The packing's byte followed by the deflated bytes, sized exactly; none
    // when deflating does not make the bytes shorter.
    std::optional<QByteArray> deflated(char packing, QByteArrayView bytes)
    {
        if (!readyToDeflate())
            return std::nullopt;
        const qsizetype header = 1 + sizeBytes;
        m_deflated.resize(header + qsizetype(deflateBound(&m_deflate, uLong(bytes.size()))));
        m_deflate.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        m_deflate.avail_in = uInt(bytes.size());
        m_deflate.next_out = reinterpret_cast<Bytef*>(m_deflated.data() + header);
        m_deflate.avail_out = uInt(m_deflated.size() - header);
        std::optional<QByteArray> packed;
        if (deflate(&m_deflate, Z_FINISH) == Z_STREAM_END && header + qsizetype(m_deflate.total_out) < 1 + bytes.size()) {
            m_deflated[0] = packing;
            writeSize(m_deflated.data() + 1, quint32(bytes.size()));
            packed = QByteArray(m_deflated.data(), header + qsizetype(m_deflate.total_out));
        }
        releaseIfLarge(m_deflated);
        return packed;
    }

    // After the text's UTF-8 is used.
    void releaseUtf8() { releaseIfLarge(m_utf8); }

    // The text of a size prefix and a raw deflate stream; empty when the
    // bytes do not inflate to the size they say.
    QString inflated(QByteArrayView packed)
    {
        if (packed.size() < sizeBytes || !readyToInflate())
            return QString();
        m_utf8.resize(qsizetype(readSize(packed.data())));
        const QByteArrayView stream = packed.sliced(sizeBytes);
        m_inflate.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
        m_inflate.avail_in = uInt(stream.size());
        m_inflate.next_out = reinterpret_cast<Bytef*>(m_utf8.data());
        m_inflate.avail_out = uInt(m_utf8.size());
        QString text;
        if (inflate(&m_inflate, Z_FINISH) == Z_STREAM_END && qsizetype(m_inflate.total_out) == m_utf8.size())
            text = QString::fromUtf8(m_utf8);
        releaseUtf8();
        return text;
    }

private:
    bool readyToDeflate()
    {
        if (m_deflateReady)
            return deflateReset(&m_deflate) == Z_OK;
        m_deflateReady = deflateInit2(&m_deflate, deflateLevel, Z_DEFLATED, -deflateWindowBits, deflateMemoryLevel,
                                      Z_DEFAULT_STRATEGY) == Z_OK;
        return m_deflateReady;
    }
    bool readyToInflate()
    {
        if (m_inflateReady)
            return inflateReset(&m_inflate) == Z_OK;
        m_inflateReady = inflateInit2(&m_inflate, -inflateWindowBits) == Z_OK;
        return m_inflateReady;
    }

    z_stream m_deflate{};
    z_stream m_inflate{};
    bool m_deflateReady = false;
    bool m_inflateReady = false;
    // Not vectors: growing one fills the new room with zeros, for every note.
    QByteArray m_utf8;
    QByteArray m_deflated;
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

NoteBody::NoteBody(const QString& text)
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
    if (utf8->size() >= deflateFrom) {
        if (std::optional<QByteArray> deflated = packer.deflated(char(Packing::deflatedUtf8), *utf8)) {
            m_bytes = std::move(*deflated);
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
    case Packing::deflatedUtf8: {
        Packer own;
        return (scopedPacker() ? *scopedPacker() : own).inflated(packed);
    }
    case Packing::utf16:
        break;
    }
    return utf16Text(packed);
}
