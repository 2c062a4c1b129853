#include "NoteBody.h"

#include <cstring>

namespace {

// Shorter texts gain too little from deflating to pay for its header.
constexpr qsizetype deflateFrom = 256;
// Fast deflation: the index packs every note of a vault on its first walk.
constexpr int deflateLevel = 1;

// The bytes may lie at any address: copied, not read in place as UTF-16 units.
QString utf16Text(QByteArrayView bytes)
{
    QString text(bytes.size() / qsizetype(sizeof(char16_t)), Qt::Uninitialized);
    std::memcpy(text.data(), bytes.data(), size_t(text.size()) * sizeof(char16_t));
    return text;
}

} // namespace

NoteBody::NoteBody(const QString& text)
{
    if (text.isEmpty())
        return;
    Packing packing = Packing::utf8;
    QByteArray packed;
    if (!text.isValidUtf16()) {
        packed = QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * qsizetype(sizeof(char16_t)));
        packing = Packing::utf16;
    } else {
        packed = text.toUtf8();
        if (packed.size() >= deflateFrom) {
            QByteArray deflated = qCompress(packed, deflateLevel);
            if (deflated.size() < packed.size()) {
                packed = std::move(deflated);
                packing = Packing::deflatedUtf8;
            }
        }
    }
    // Sized exactly: held for good, room left by the conversion or the
    // deflation would cost more than the bytes.
    m_bytes.reserve(packed.size() + 1);
    m_bytes.append(char(packing));
    m_bytes.append(packed);
}

QString NoteBody::text() const
{
    if (m_bytes.isEmpty())
        return QString();
    const QByteArrayView packed = QByteArrayView(m_bytes).sliced(1);
    switch (Packing(m_bytes.front())) {
    case Packing::utf8:
        return QString::fromUtf8(packed);
    case Packing::deflatedUtf8:
        return QString::fromUtf8(qUncompress(reinterpret_cast<const uchar*>(packed.data()), packed.size()));
    case Packing::utf16:
        break;
    }
    return utf16Text(packed);
}
