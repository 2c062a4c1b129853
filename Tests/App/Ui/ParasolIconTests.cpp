/*
 * Checks the icon from its encoded bitmaps to the finished QIcon: decode turns one bitmap into a
 * tinted pixmap or nothing, make gathers those that decode, and tintFor picks black or white from
 * a palette's window colour.
 */
#include "MirelNotes/Ui/ParasolIcon.h"

#include <QPalette>

#include <gtest/gtest.h>

namespace {

TEST(ParasolIcon, BothBitmapsDecodeToTheSamePointSize)
{
    const QList<QByteArray> bitmaps = ParasolIcon::bitmaps();
    ASSERT_EQ(bitmaps.size(), 2);
    // The second bitmap has twice the pixels each way, so it needs twice the device pixel ratio to
    // reach the same point size.
    const QList<QSize> pixels{QSize(36, 18), QSize(72, 36)};
    for (int i = 0; i < 2; ++i) {
        const auto pixmap = ParasolIcon::decode(bitmaps[i], Qt::black);
        ASSERT_TRUE(pixmap.has_value());
        EXPECT_EQ(pixmap->size(), pixels[i]);
        EXPECT_EQ(pixmap->deviceIndependentSize().toSize(), ParasolIcon::pointSize);
    }
    EXPECT_EQ(ParasolIcon::make(bitmaps, Qt::black).availableSizes().size(), 2);
}

TEST(ParasolIcon, ABitmapThatFailsToDecodeIsSkipped)
{
    const QByteArray good = ParasolIcon::bitmaps().first();
    EXPECT_FALSE(ParasolIcon::decode("not base64 !!", Qt::black).has_value());
    // This one is valid base64, but the bytes inside are not an image.
    EXPECT_FALSE(ParasolIcon::decode(QByteArray("plain text").toBase64(), Qt::black).has_value());
    // The usable bitmap sits between two bad ones, so a failure must neither end the loop nor add
    // a size.
    const QIcon icon = ParasolIcon::make({"%%%", good, QByteArray("junk").toBase64()}, Qt::black);
    EXPECT_EQ(icon.availableSizes().size(), 1);
    EXPECT_TRUE(ParasolIcon::make({"%%%"}, Qt::black).isNull());
}

TEST(ParasolIcon, TintFollowsThePanelAndKeepsTheShape)
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    QPalette light;
    light.setColor(QPalette::Window, QColor(240, 240, 240));
    EXPECT_EQ(ParasolIcon::tintFor(dark), QColor(Qt::white));
    EXPECT_EQ(ParasolIcon::tintFor(light), QColor(Qt::black));

    const QImage image = ParasolIcon::decode(ParasolIcon::bitmaps().last(), Qt::white)->toImage();
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Partly transparent edge pixels are left out; only solid ones must carry the exact
            // tint.
            if (pixel.alpha() == 255) {
                ++opaque;
                EXPECT_EQ(pixel.rgb(), QColor(Qt::white).rgb());
            }
        }
    }
    EXPECT_GT(opaque, 100);
    // The larger bitmap has 72 × 36 = 2592 pixels, so the solid count must lie between 100 and
    // 1296. A tint that filled the whole rectangle would fail.
    EXPECT_LT(opaque, image.width() * image.height() / 2);
}

} // namespace
