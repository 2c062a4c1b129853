// The gutter's stripes copied from a strip drawn once show what filling their
// bands shows, wherever a paint starts and at the usual pixel ratios.
#include "MirelNotes/Drawing/DrawListPainter.h"
#include "MirelNotes/Drawing/GutterPainter.h"
#include "MirelNotes/Drawing/GutterStripeCache.h"
#include "Support/App/ImageDifference.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace {

using Stripes = DrawingModeTable::GutterStripes;

const QColor stripeColor(40, 90, 200, 28);

// The viewport of a view scrolled to scrollTop, 60 wide and 600 tall, over white.
QImage viewportPicture(double scrollTop, double ratio, const std::function<void(QPainter&)>& draw)
{
    QImage image(QSize(60, 600) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(0, -scrollTop);
    draw(painter);
    return image;
}

TEST(GutterStripeCache, CopiedStripesShowWhatFillingTheBandsShows)
{
    struct Row {
        Stripes kind;
        double scrollTop;
        QRectF area; // document coordinates
        double ratio;
    };
    const Row rows[] = {
        {Stripes::diagonal, 0, QRectF(0, 0, 40, 600), 1},      // the top of the note
        {Stripes::diagonal, 700, QRectF(0, 700, 40, 600), 1},  // a page further down
        {Stripes::diagonal, 700, QRectF(0, 937, 40, 23), 1},   // a line repainted off the period
        {Stripes::horizontal, 400, QRectF(0, 433, 40, 250), 1},
        {Stripes::diagonal, 700, QRectF(0, 737, 40, 300), 2},
        {Stripes::diagonal, 400, QRectF(0, 436, 40, 300), 1.25}, // 545 pixels down: the clip on whole pixels
        {Stripes::horizontal, 400, QRectF(0, 491, 40, 300), 1.5},
    };
    for (const Row& row : rows) {
        GutterStripeCache cache;
        const std::optional<GutterStripeCache::Placed> placed = cache.place(row.kind, stripeColor, row.area, row.ratio);
        ASSERT_TRUE(placed) << row.ratio;
        EXPECT_TRUE(placed->rect.contains(row.area)) << row.area.top();
        const QImage filled = viewportPicture(row.scrollTop, row.ratio, [&](QPainter& painter) {
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setClipRect(row.area);
            painter.fillPath(GutterPainter::stripes(row.kind, row.area), stripeColor);
        });
        const QImage copied = viewportPicture(row.scrollTop, row.ratio, [&](QPainter& painter) {
            DrawItem item = DrawItem::picture(DrawPass::gutterStripes, placed->image, placed->rect);
            item.clip = row.area;
            DrawListPainter(painter).paint(item);
        });
        EXPECT_NE(filled, viewportPicture(row.scrollTop, row.ratio, [](QPainter&) {})) << "the stripes show";
        EXPECT_LE(MirelTest::largestDifference(filled, copied), 1)
            << "area top " << row.area.top() << " at ratio " << row.ratio;
    }
}

// A paint of part of the gutter (a caret blink) copies from the strip a
// whole page made; a taller view or another colour draws a new one.
TEST(GutterStripeCache, TheStripIsDrawnAgainOnlyWhenItFallsShortOrItsLookChanges)
{
    GutterStripeCache cache;
    const auto strip = [&](const QRectF& area, const QColor& color = stripeColor) {
        return cache.place(Stripes::diagonal, color, area, 1)->image.cacheKey();
    };
    const qint64 page = strip(QRectF(0, 700, 40, 600));
    EXPECT_EQ(strip(QRectF(0, 2000, 40, 600)), page) << "a page further down";
    EXPECT_EQ(strip(QRectF(0, 937, 40, 23)), page) << "a line";
    const qint64 taller = strip(QRectF(0, 0, 40, 1400));
    EXPECT_NE(taller, page);
    EXPECT_EQ(strip(QRectF(0, 700, 40, 600)), taller) << "the taller strip serves a page too";
    EXPECT_NE(strip(QRectF(0, 700, 40, 600), QColor(200, 40, 40, 28)), taller);
    EXPECT_NE(cache.place(Stripes::horizontal, stripeColor, QRectF(0, 700, 40, 600), 1)->image.cacheKey(), taller);
    EXPECT_NE(cache.place(Stripes::diagonal, stripeColor, QRectF(0, 700, 48, 600), 1)->image.cacheKey(), taller);
}

TEST(GutterStripeCache, APeriodIsAWholeNumberOfPixels)
{
    struct Row {
        Stripes kind;
        double ratio;
        double period;
    };
    const Row rows[] = {
        {Stripes::diagonal, 1, 14},   {Stripes::diagonal, 2, 14},   {Stripes::diagonal, 1.25, 28},
        {Stripes::diagonal, 1.5, 14}, {Stripes::horizontal, 1, 6},  {Stripes::horizontal, 1.25, 12},
        {Stripes::diagonal, 1.1, 70}, {Stripes::diagonal, std::numbers::pi, 0},
    };
    for (const Row& row : rows)
        EXPECT_DOUBLE_EQ(GutterStripeCache::alignedPeriod(row.kind, row.ratio), row.period) << row.ratio;
    EXPECT_FALSE(GutterStripeCache().place(Stripes::diagonal, stripeColor, QRectF(0, 0, 40, 100), std::numbers::pi))
        << "no strip lines up at such a ratio: the bands are filled instead";
}

} // namespace
