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

} // namespace TestImages
