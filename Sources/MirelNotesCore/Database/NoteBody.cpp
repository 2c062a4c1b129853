#include "NoteBody.h"

namespace {

// Shorter texts gain too little from deflating to pay for its header.
constexpr qsizetype deflateFrom = 256;
// Fast deflation: the index packs every note of a vault on its first walk.
constexpr int deflateLevel = 1;

} // namespace

NoteBody::NoteBody(const QString& text)
{
    if (!text.isValidUtf16()) {
        m_bytes = QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * qsizetype(sizeof(char16_t)));
        m_packing = Packing::utf16;
        return;
    }
    m_bytes = text.toUtf8();
    if (m_bytes.size() >= deflateFrom) {
        QByteArray deflated = qCompress(m_bytes, deflateLevel);
        if (deflated.size() < m_bytes.size()) {
            m_bytes = std::move(deflated);
            m_packing = Packing::deflatedUtf8;
        }
    }
    // Both the conversion and the deflation leave room for the worst case:
    // held for good, the room would cost more than the bytes.
    m_bytes.squeeze();
}

QString NoteBody::text() const
{
    switch (m_packing) {
    case Packing::utf8:
        return QString::fromUtf8(m_bytes);
    case Packing::deflatedUtf8:
        return QString::fromUtf8(qUncompress(m_bytes));
    case Packing::utf16:
        break;
    }
    return QString(reinterpret_cast<const QChar*>(m_bytes.constData()), m_bytes.size() / qsizetype(sizeof(char16_t)));
}
