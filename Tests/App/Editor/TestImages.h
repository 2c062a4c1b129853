#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

// Image files for the editor's image tests, made in memory.
namespace TestImages {

inline QByteArray png(QSize size, QColor color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// One frame of an animated GIF whose pixels all take `index` (0 to 3) of a
// four-colour table. Qt has no GIF writer, so the LZW data is written plainly:
// a clear code before every two pixels keeps every code three bits wide.
inline QByteArray gifFrame(QSize size, int index)
{
    QByteArray frame = QByteArray::fromHex("21f904" "04" "0a00" "00" "00"); // 1/10 s, disposal: none
    frame += '\x2c';
    frame += QByteArray::fromHex("00000000");
    frame += char(size.width() & 0xff) + QByteArray(1, char(size.width() >> 8));
    frame += char(size.height() & 0xff) + QByteArray(1, char(size.height() >> 8));
    frame += '\x00';
    frame += '\x02'; // minimum code size
    QByteArray codes;
    quint32 bits = 0;
    int count = 0;
    const auto emitCode = [&](int code) {
        bits |= quint32(code) << count;
        count += 3;
        while (count >= 8) {
            codes += char(bits & 0xff);
            bits >>= 8;
            count -= 8;
        }
    };
    const int pixels = size.width() * size.height();
    for (int i = 0; i < pixels; ++i) {
        if (i % 2 == 0)
            emitCode(4);
        emitCode(index);
    }
    emitCode(5);
    if (count > 0)
        codes += char(bits & 0xff);
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        frame += char(block.size());
        frame += block;
    }
    frame += '\x00';
    return frame;
}

// A looping two-frame GIF of `size`: orange, then blue.
inline QByteArray animatedGif(QSize size)
{
    QByteArray gif = QByteArray("GIF89a");
    gif += char(size.width() & 0xff) + QByteArray(1, char(size.width() >> 8));
    gif += char(size.height() & 0xff) + QByteArray(1, char(size.height() >> 8));
    gif += QByteArray::fromHex("81" "00" "00");                      // a global table of four colours
    gif += QByteArray::fromHex("ff8800" "2255cc" "ffffff" "000000");
    gif += QByteArray::fromHex("21ff0b") + QByteArray("NETSCAPE2.0") + QByteArray::fromHex("03010000" "00");
    gif += gifFrame(size, 0) + gifFrame(size, 1);
    gif += '\x3b';
    return gif;
}

// A grey PNG of any size in few bytes, for a picture too large to decode:
// its rows of zeros are written as one deflate block of repeated 258-byte
// matches, so making it costs neither the memory nor the time of its pixels.
inline QByteArray blankPng(QSize size)
{
    QByteArray deflate;
    quint32 pending = 0;
    int count = 0;
    const auto bit = [&](quint32 value) {
        pending |= value << count;
        if (++count == 8) {
            deflate += char(pending);
            pending = 0;
            count = 0;
        }
    };
    const auto huffman = [&](quint32 code, int length) { // most significant bit first
        for (int i = length - 1; i >= 0; --i)
            bit((code >> i) & 1);
    };
    const quint64 total = (quint64(size.width()) + 1) * quint64(size.height()); // a filter byte a row
    bit(1); // the last block
    bit(1); // fixed codes: BTYPE 01, low bit first
    bit(0);
    huffman(0x30, 8); // the literal 0
    quint64 left = total - 1;
    for (; left >= 258; left -= 258) {
        huffman(0xc5, 8); // length 258
        huffman(0, 5);    // distance 1
    }
    for (; left > 0; --left)
        huffman(0x30, 8);
    huffman(0, 7); // end of block
    if (count > 0)
        deflate += char(pending);
    const auto bigEndian = [](quint32 value) {
        return QByteArray(1, char(value >> 24)) + char(value >> 16) + char(value >> 8) + char(value);
    };
    const auto crc32 = [](const QByteArray& bytes) {
        quint32 crc = 0xffffffffu;
        for (const char byte : bytes) {
            crc ^= quint8(byte);
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    };
    const auto chunk = [&](const QByteArray& type, const QByteArray& data) {
        return bigEndian(quint32(data.size())) + type + data + bigEndian(crc32(type + data));
    };
    // zlib around the block: its header, and the Adler-32 of zeros (1, then
    // the count of bytes).
    const QByteArray zlib = QByteArray::fromHex("7801") + deflate + bigEndian(quint32((total % 65521) << 16 | 1));
    const QByteArray header = bigEndian(quint32(size.width())) + bigEndian(quint32(size.height()))
        + QByteArray::fromHex("0800000000"); // 8-bit grey
    return QByteArray::fromHex("89504e470d0a1a0a") + chunk("IHDR", header) + chunk("IDAT", zlib) + chunk("IEND", {});
}

} // namespace TestImages
