#include "TaskLines.h"

#include <algorithm>
#include <cstring>

namespace {

// Each line is packed as its number, then its text's byte count shifted
// past two flags (the text held as UTF-16, the line checked), both as
// base-128 numbers of seven bits a byte, low bits first, then the text.
constexpr quint64 checkedFlag = 1;
constexpr quint64 utf16Flag = 2;
constexpr int flagBits = 2;

void appendNumber(QByteArray& bytes, quint64 number)
{
    do {
        const auto low = char(number & 0x7f);
        number >>= 7;
        bytes.append(number ? char(low | 0x80) : low);
    } while (number);
}

quint64 readNumber(const char*& at, const char* end)
{
    quint64 number = 0;
    for (int shift = 0; at != end && shift < 64; shift += 7) {
        const auto byte = quint8(*at++);
        number |= quint64(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            break;
    }
    return number;
}

// UTF-8 cannot carry a lone surrogate: such a text keeps its UTF-16 units.
QByteArray textBytes(const QString& text, bool& utf16)
{
    utf16 = !text.isValidUtf16();
    if (utf16)
        return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * qsizetype(sizeof(char16_t)));
    return text.toUtf8();
}

// The bytes may lie at any address: copied, not read in place as UTF-16 units.
QString utf16Text(const char* at, qsizetype size)
{
    QString text(size / qsizetype(sizeof(char16_t)), Qt::Uninitialized);
    std::memcpy(text.data(), at, size_t(text.size()) * sizeof(char16_t));
    return text;
}

} // namespace

TaskLines::TaskLines(const QList<CheckboxLine>& lines)
{
    for (const CheckboxLine& line : lines) {
        bool utf16 = false;
        const QByteArray text = textBytes(line.text, utf16);
        appendNumber(m_bytes, quint32(line.line));
        appendNumber(m_bytes, (quint64(text.size()) << flagBits) | (utf16 ? utf16Flag : 0)
                                  | (line.checked ? checkedFlag : 0));
        m_bytes.append(text);
    }
    // Appending leaves room for more: held for good, the room would cost more than the lines.
    m_bytes.squeeze();
}

qsizetype TaskLines::size() const
{
    return std::distance(begin(), end());
}

TaskLines::const_iterator TaskLines::begin() const
{
    return {m_bytes.constData(), m_bytes.constData() + m_bytes.size()};
}

TaskLines::const_iterator TaskLines::end() const
{
    const char* const last = m_bytes.constData() + m_bytes.size();
    return {last, last};
}

QList<CheckboxLine> TaskLines::toList() const
{
    return QList<CheckboxLine>(begin(), end());
}

TaskLines::const_iterator::const_iterator(const char* at, const char* end)
    : m_at(at)
    , m_end(end)
{
    read();
}

TaskLines::const_iterator& TaskLines::const_iterator::operator++()
{
    m_at = m_next;
    read();
    return *this;
}

TaskLines::const_iterator TaskLines::const_iterator::operator++(int)
{
    const_iterator before = *this;
    ++*this;
    return before;
}

void TaskLines::const_iterator::read()
{
    const char* at = m_at;
    if (at == m_end) {
        m_next = at;
        return;
    }
    m_line.line = int(quint32(readNumber(at, m_end)));
    const quint64 header = readNumber(at, m_end);
    const auto size = qsizetype(std::min<quint64>(header >> flagBits, quint64(m_end - at)));
    m_line.checked = header & checkedFlag;
    m_line.text = header & utf16Flag ? utf16Text(at, size) : QString::fromUtf8(at, size);
    m_next = at + size;
}
