#include "MirelNotes/Ui/SymbolIcons.h"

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
        QPainter painter(&image);
        SymbolIcons::paint(painter, name, QRectF(4, 4, 24, 24), color);
    }
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() == 255 && pixel.rgb() == color.rgb())
                ++count;
            EXPECT_TRUE(pixel.alpha() == 0 || pixel.rgb() == color.rgb() || pixel.alpha() < 255) << "tinted only";
        }
    }
    return count;
}

TEST(SymbolIcons, EverySymbolTheRowsUseDrawsInTheCallersColour)
{
    for (const char* name : {"star", "star.fill", "folder", "folder.fill", "chevron.right", "chevron.down", "photo",
                             "eye", "arrow.down.doc", "plus.circle", "xmark.circle.fill", "paintbrush",
                             "rectangle.3.group", "puzzlepiece", "archivebox", "nosign"}) {
        ASSERT_TRUE(SymbolIcons::contains(QString::fromLatin1(name))) << name;
        EXPECT_GT(paintedPixels(QString::fromLatin1(name), QColor(200, 30, 40)), 5) << name;
        EXPECT_FALSE(SymbolIcons::icon(QString::fromLatin1(name), Qt::black).isNull()) << name;
    }
    EXPECT_GT(paintedPixels(QStringLiteral("star.fill"), Qt::blue), paintedPixels(QStringLiteral("star"), Qt::blue))
        << "the filled star is solid, the other an outline";
}

// Whether the symbol, drawn four times its size, covers the point given in its
// own 16 × 16 box.
bool paintsAt(const QString& name, QPointF boxPoint)
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        SymbolIcons::paint(painter, name, QRectF(0, 0, 64, 64), Qt::black);
    }
    return image.pixelColor((boxPoint * 4).toPoint()).alpha() > 0;
}

// A sticky note's title bar shows these; the collapse button switches among three.
TEST(SymbolIcons, EverySymbolOfTheStickyTitleBarDraws)
{
    for (const char* name : {"xmark.circle.fill", "rectangle.expand.vertical", "arrow.up.to.line",
                             "rectangle.compress.vertical", "pin", "pin.fill", "arrow.up.right.square"}) {
        ASSERT_TRUE(SymbolIcons::contains(QString::fromLatin1(name))) << name;
        EXPECT_GT(paintedPixels(QString::fromLatin1(name), QColor(200, 30, 40)), 5) << name;
    }
}

// The image preview's toolbar.
TEST(SymbolIcons, EverySymbolOfTheImagePreviewToolbarDraws)
{
    for (const char* name : {"minus.magnifyingglass", "plus.magnifyingglass", "1.magnifyingglass",
                             "arrow.up.left.and.arrow.down.right", "chevron.left", "chevron.right"}) {
        ASSERT_TRUE(SymbolIcons::contains(QString::fromLatin1(name))) << name;
        EXPECT_GT(paintedPixels(QString::fromLatin1(name), QColor(200, 30, 40)), 5) << name;
    }
    // The expand glyph points out to the corners, the collapse glyph in.
    // The expand glyph's arrow heads sit in the corners, the collapse glyph's inside.
    EXPECT_TRUE(paintsAt(QStringLiteral("arrow.up.left.and.arrow.down.right"), {2, 11}));
    EXPECT_FALSE(paintsAt(QStringLiteral("arrow.down.right.and.arrow.up.left"), {2, 11}));
}

TEST(SymbolIcons, OpenLinesAndInnerOutlinesOfASymbolAreDrawn)
{
    // Each point lies on a line of the symbol that is open or sits inside
    // another of its outlines: drawn as a union of areas, these vanish.
    const struct {
        const char* name;
        QPointF point;
    } cases[] = {
        {"magnifyingglass", {12.25, 12.25}},
        {"plus", {8, 4}},
        {"plus", {4, 8}},
        {"sidebar.left", {6, 8}},
        {"sidebar.right", {10, 8}},
        {"info.circle", {8, 9.5}},
        {"checkmark.square", {5.75, 9.75}},
        {"power", {8, 4}},
        {"gearshape", {8, 6.2}},
        {"arrow.down.circle", {8, 6}},
        {"doc.plaintext", {8, 8}},
        {"trash", {6.5, 9}},
        {"nosign", {8, 8}},
        {"archivebox", {8, 8.5}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(SymbolIcons::contains(QString::fromLatin1(c.name))) << c.name;
        EXPECT_TRUE(paintsAt(QString::fromLatin1(c.name), c.point)) << c.name << " at " << c.point.x() << ", "
                                                                     << c.point.y();
    }
    EXPECT_FALSE(paintsAt(QStringLiteral("magnifyingglass"), {6.5, 6.5})) << "the lens stays open";
    EXPECT_FALSE(paintsAt(QStringLiteral("sidebar.right"), {6, 8})) << "its bar stands on the right";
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
