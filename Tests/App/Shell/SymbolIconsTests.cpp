/*
 * Draws named symbols into small transparent images and counts the pixels that carry the asked
 * colour, so a symbol passes by what lands on the canvas. The counting helper also checks the tint
 * on each pixel it visits. The tests use it for known names and an unknown one, then look at the
 * icon route, where a pixmap of a given size is requested.
 */
#include "MirelNotes/Shell/SymbolIcons.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The pixels of the colour the symbol painted, over a transparent image.
int paintedPixels(const QString& name, const QColor& color)
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is read below.
        QPainter painter(&image);
        SymbolIcons::paint(painter, name, QRectF(4, 4, 24, 24), color);
    }
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Smoothed edges are partly transparent and their colour may be rounded by
            // premultiplication, so an exact match is asked of opaque pixels alone.
            if (pixel.alpha() == 255 && pixel.rgb() == color.rgb())
                ++count;
            // Fails just for an opaque pixel of another colour.
            EXPECT_TRUE(pixel.alpha() == 0 || pixel.rgb() == color.rgb() || pixel.alpha() < 255) << "tinted only";
        }
    }
    return count;
}

TEST(SymbolIcons, EverySymbolTheRowsUseDrawsInTheCallersColour)
{
    for (const char* name : {"star", "star.fill", "folder", "folder.fill", "chevron.right", "chevron.down", "photo",
                             "eye", "arrow.down.doc", "plus.circle", "xmark.circle.fill"}) {
        ASSERT_TRUE(SymbolIcons::contains(QString::fromLatin1(name))) << name;
        EXPECT_GT(paintedPixels(QString::fromLatin1(name), QColor(200, 30, 40)), 5) << name;
        EXPECT_FALSE(SymbolIcons::icon(QString::fromLatin1(name), Qt::black).isNull()) << name;
    }
    EXPECT_GT(paintedPixels(QStringLiteral("star.fill"), Qt::blue), paintedPixels(QStringLiteral("star"), Qt::blue))
        << "the filled star is solid, the other an outline";
}

TEST(SymbolIcons, AnUnknownNameDrawsNothing)
{
    EXPECT_FALSE(SymbolIcons::contains(QStringLiteral("no.such.symbol")));
    EXPECT_EQ(paintedPixels(QStringLiteral("no.such.symbol"), Qt::red), 0);
    EXPECT_TRUE(SymbolIcons::icon(QStringLiteral("no.such.symbol"), Qt::red).isNull());
}

TEST(SymbolIcons, AnIconRendersAtTheSizeAsked)
{
    const QPixmap pixmap = SymbolIcons::icon(QStringLiteral("eye"), Qt::green).pixmap(QSize(20, 20));
    ASSERT_EQ(pixmap.size(), QSize(20, 20));
    const QImage image = pixmap.toImage();
    bool green = false;
    for (int y = 0; y < 20 && !green; ++y)
        for (int x = 0; x < 20 && !green; ++x)
            green = image.pixelColor(x, y) == QColor(Qt::green);
    EXPECT_TRUE(green);
}

} // namespace
