/*
 * Paints application icons into images and samples single pixels to check them. An icon starts
 * from a base image loaded from a path, or from a drawn one if loading fails, and a group other
 * than zero adds a round badge in the accent colour. Badge positions are worked out as fractions
 * of the icon's width, so the same sums serve each size.
 */
#include "MirelNotes/Ui/AppIconPainter.h"

#include "Support/TestEnvironment.h"

#include "MirelNotesCore/Settings/AccentColors.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const PaletteColor blue = PaletteColor::rgba(0.2, 0.4, 0.9, 1);
const PaletteColor green = PaletteColor::rgba(0.1, 0.8, 0.3, 1);
const PaletteColor orange = PaletteColor::rgba(1.0, 0.6, 0.1, 1);
const PaletteColor lightOrange = PaletteColor::rgba(1.0, 0.75, 0.4, 1);

QRgb rgb(const PaletteColor& colour)
{
    return qRgb(qRound(colour.r * 255), qRound(colour.g * 255), qRound(colour.b * 255));
}

// Compares channel by channel with some slack, since painting and rounding can shift a value
// slightly. Alpha is not compared.
bool near(QRgb actual, QRgb expected, int tolerance = 3)
{
    return std::abs(qRed(actual) - qRed(expected)) <= tolerance && std::abs(qGreen(actual) - qGreen(expected)) <= tolerance
        && std::abs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

// In RGB32 the alpha always reads as 255, so pixels from differently stored images can be compared
// whole.
QImage opaque(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

// A plain square PNG of one colour, as a shipped base would be.
QString writeBase(const QTemporaryDir& dir, int size, QColor fill)
{
    // The size is part of the file name, so bases of several sizes can share one directory.
    QImage base(size, size, QImage::Format_ARGB32);
    base.fill(fill);
    const QString path = dir.filePath(QStringLiteral("base%1.png").arg(size));
    // An ASSERT needs a function returning void, so a failed save is recorded and the path is
    // returned all the same.
    EXPECT_TRUE(base.save(path));
    return path;
}

// The default path names no existing resource, which makes the drawn icon the base.
AppIconPainter::Inputs inputs(qint64 group, PaletteColor accent, const QString& resource = QStringLiteral(":/none.png"))
{
    return {group, accent, orange, lightOrange, resource};
}

TEST(AppIconPainter, GroupZeroHasNoBadgeAndAnotherGroupHasItsColourRingedInWhite)
{
    const QImage drawn = AppIconPainter::makeDevFallbackAppIcon(orange, lightOrange);
    ASSERT_EQ(drawn.size(), QSize(512, 512));
    EXPECT_EQ(AppIconPainter::makeAppIcon(inputs(0, blue)), drawn) << "without a resource the drawn icon is the base";

    const QImage badged = opaque(AppIconPainter::makeAppIcon(inputs(3, blue)));
    // 0.78 * 512 = 399.36, so the badge's centre is at (399, 399).
    const QPoint centre(qRound(0.78 * 512), qRound(0.78 * 512));
    EXPECT_TRUE(near(badged.pixel(centre), rgb(blue))) << "the accent at the badge's centre";
    const int ring = qRound(0.11 * 512); // the outline runs on the circle
    // The radius rounds from 56.32 to 56, so the sample is at x 455. A bound of 200 on each
    // channel tells the white outline from the blue fill, whose red is 51.
    const QRgb onRing = badged.pixel(centre + QPoint(ring, 0));
    EXPECT_GT(qRed(onRing), 200);
    EXPECT_GT(qGreen(onRing), 200);
    EXPECT_GT(qBlue(onRing), 200);
    // This point is about 508 pixels from the badge's centre, far beyond its ring.
    EXPECT_EQ(badged.pixel(40, 40), opaque(drawn).pixel(40, 40)) << "the rest is the base";
    AppIconPainter::makeAppIcon(inputs(0, blue)).save(MirelTest::screenshotPath(QStringLiteral("app-icon-group-0")));
    AppIconPainter::makeAppIcon(inputs(3, blue)).save(MirelTest::screenshotPath(QStringLiteral("app-icon-group-3")));
}

TEST(AppIconPainter, TheBadgeTakesTheDeveloperRedAndTheDrawnIconItsColours)
{
    const PaletteColor developer = AccentColors::accentColor(3, false, 3, {}, true);
    const PaletteColor release = AccentColors::accentColor(3, false, 3, {}, false);
    // The two calls differ only in their last argument. If their colours were this close, the
    // pixel check below could not tell which one was painted.
    ASSERT_FALSE(near(rgb(developer), rgb(release)));
    const QPoint centre(qRound(0.78 * 512), qRound(0.78 * 512));
    EXPECT_TRUE(near(opaque(AppIconPainter::makeAppIcon(inputs(3, developer))).pixel(centre), rgb(developer)));

    // The shade's upper part takes the gradient's colours: orange and green icons differ there.
    const AccentColorPair first = AccentColors::tabGroupColors().front();
    const QImage firstColours = opaque(AppIconPainter::makeDevFallbackAppIcon(first.normal, first.hover));
    const QImage greenColours = opaque(AppIconPainter::makeDevFallbackAppIcon(green, green));
    const QPoint inShade(120, 100);
    // The tolerance of 20 asks for a clear difference, more than blending or rounding would make.
    EXPECT_FALSE(near(firstColours.pixel(inShade), greenColours.pixel(inShade), 20));
    EXPECT_GT(qGreen(greenColours.pixel(inShade)), qRed(greenColours.pixel(inShade)));
    const QPoint corner(2, 2);
    // Alpha is read from the icon as painted; opaque() would turn the transparent corner into 255.
    EXPECT_EQ(qAlpha(AppIconPainter::makeDevFallbackAppIcon(green, green).pixel(corner)), 0) << "rounded corners";
    const QPoint background(256, 500);
    EXPECT_LT(qRed(greenColours.pixel(background)), 60) << "the dark square below the shade";
}

TEST(AppIconPainter, TheBadgeScalesWithALoadedBase)
{
    QTemporaryDir dir;
    for (const int size : {64, 128}) {
        const QString path = writeBase(dir, size, Qt::gray);
        const QImage icon = opaque(AppIconPainter::makeAppIcon(inputs(2, blue, path)));
        ASSERT_EQ(icon.size(), QSize(size, size));
        // Gives 50 for the 64-pixel base and 100 for the 128-pixel one.
        const QPoint centre(qRound(0.78 * size), qRound(0.78 * size));
        EXPECT_TRUE(near(icon.pixel(centre), rgb(blue))) << size;
        // Radius, outline allowance and 2 spare pixels: 8 + 2 = 10 for size 64 and 17 + 2 = 19 for
        // size 128. The base's grey must be untouched there, so the comparison is exact.
        const int outside = qRound(0.11 * size + 0.02 * size) + 2;
        EXPECT_EQ(icon.pixel(centre - QPoint(outside, 0)), QColor(Qt::gray).rgb()) << size << ": 22 % of the width";
        EXPECT_EQ(icon.pixel(2, 2), QColor(Qt::gray).rgb());
        EXPECT_EQ(AppIconPainter::makeAppIcon(inputs(0, blue, path)).size(), QSize(size, size));
    }
}

TEST(AppIconPainter, ABrokenResourceFallsBackToTheDrawnIcon)
{
    QTemporaryDir dir;
    const QString garbage = dir.filePath(QStringLiteral("garbage.png"));
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an image at all");
    // Closing writes out the buffered bytes; the loader opens the file by its path later and would
    // otherwise find it empty.
    file.close();
    const QString truncated = dir.filePath(QStringLiteral("truncated.png"));
    QFile source(writeBase(dir, 64, Qt::gray));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QFile cut(truncated);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // A PNG's signature and header chunk take 33 bytes, so 40 bytes keep a valid size but no
    // complete pixel data.
    cut.write(source.read(40));
    cut.close();
    // A header that asks for 30000 x 30000 pixels: refused before any allocation.
    const QString huge = dir.filePath(QStringLiteral("huge.ppm"));
    QFile big(huge);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // The header promises 30000 * 30000 * 3 bytes, about 2.7 billion, while only 4096 follow.
    big.write(QByteArray("P6\n30000 30000\n255\n") + QByteArray(4096, '\x7f'));
    big.close();
    const QImage drawn = AppIconPainter::makeDevFallbackAppIcon(orange, lightOrange);
    for (const QString& path : {garbage, truncated, huge, dir.filePath(QStringLiteral("missing.png"))}) {
        EXPECT_TRUE(AppIconPainter::loadBase(path).isNull()) << path.toStdString();
        // Group 0 adds no badge, so the result can be compared with the drawn icon as a whole.
        EXPECT_EQ(AppIconPainter::makeAppIcon(inputs(0, blue, path)), drawn) << path.toStdString();
    }
}

} // namespace
