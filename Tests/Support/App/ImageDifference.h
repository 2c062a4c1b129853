#pragma once

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cstdlib>

namespace MirelTest {

// The largest difference of one colour channel between two pictures of the
// same size (255 when the sizes differ): what a layer drawn over a translucent
// one changes stands out from what shows through it.
inline int largestDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 255;
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32);
    int largest = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            const QRgb p = left.pixel(x, y);
            const QRgb q = right.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

// The mean lightness (0-255) of a picture's pixels: a surface drawn dark
// stays well under the middle, one drawn light well over it.
inline qint64 meanLightness(const QImage& image)
{
    if (image.isNull())
        return -1;
    qint64 lightness = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            lightness += image.pixelColor(x, y).lightness();
    }
    return lightness / (qint64(image.width()) * image.height());
}

} // namespace MirelTest
