/*
 * Checks how a point is matched to an image and how the list for opening a clicked image is built,
 * using plain rectangles, a text length of 100 and a lookup function, with no widget or files.
 */
#include "MirelNotes/Preview/PreviewImageHits.h"

#include <gtest/gtest.h>

#include <map>

namespace {

const QUrl a = QUrl::fromLocalFile(QStringLiteral("/vault/a.png"));
const QUrl b = QUrl::fromLocalFile(QStringLiteral("/vault/b.png"));
const QUrl c = QUrl::fromLocalFile(QStringLiteral("/vault/c.png"));

// Embeds at characters 0 (a), 10 (b), 20 (c), 30 (a again); 40 names no image.
PreviewImageHits::ImageAt embeds()
{
    // The lookup matches the exact start of an embed, so 10 gives b while 12 gives nothing. The
    // map is built on the first call, when the three URLs above already exist.
    return [](qsizetype at) -> std::optional<QUrl> {
        static const std::map<qsizetype, QUrl> map{{0, a}, {10, b}, {20, c}, {30, a}};
        const auto found = map.find(at);
        return found == map.end() ? std::nullopt : std::optional<QUrl>(found->second);
    };
}

TEST(PreviewImageHits, HitTakesTheFirstValidEntryThatNamesAnImage)
{
    const std::vector<PreviewImageRect> rects{
        {QRectF(0, 0, 100, 100), {40, 45}},   // holds the point but names no image
        {QRectF(0, 0, 100, 100), {-1, 4}},    // invalid: before the text
        {QRectF(0, 0, 100, 100), {10, 200}},  // invalid: beyond the text
        {QRectF(50, 50, 100, 100), {20, 25}}, // overlaps the next one; earlier wins
        {QRectF(0, 0, 100, 100), {0, 5}},
    };
    // The point (60, 60) lies in all five rectangles: the first names nothing, the next two have
    // invalid ranges, and the fourth yields c before a is reached. The point (10, 10) misses the
    // square starting at 50 and falls through to a.
    EXPECT_EQ(PreviewImageHits::hit(rects, {60, 60}, 100, embeds()), c);
    EXPECT_EQ(PreviewImageHits::hit(rects, {10, 10}, 100, embeds()), a);
    EXPECT_EQ(PreviewImageHits::hit(rects, {300, 300}, 100, embeds()), std::nullopt);
    EXPECT_EQ(PreviewImageHits::hit({}, {10, 10}, 100, embeds()), std::nullopt);
}

TEST(PreviewImageHits, OpeningListsEachImageOnceInDrawingOrder)
{
    const std::vector<PreviewImageRect> rects{{QRectF(0, 0, 10, 10), {0, 5}},
                                              {QRectF(0, 20, 10, 10), {10, 15}},
                                              {QRectF(0, 40, 10, 10), {20, 25}},
                                              {QRectF(0, 60, 10, 10), {30, 35}},
                                              {QRectF(0, 80, 10, 10), {90, 120}}}; // invalid
    // The starts 0, 10, 20 and 30 name a, b, c and a again, so the repeat adds no entry and b has
    // index 1.
    const PreviewImageHits::Opening second = PreviewImageHits::opening(rects, b, 100, embeds());
    EXPECT_EQ(second.urls, (QList<QUrl>{a, b, c}));
    EXPECT_EQ(second.index, 1);
    const QUrl elsewhere = QUrl::fromLocalFile(QStringLiteral("/vault/d.png"));
    // An image that no rectangle names falls back to index 0. With no rectangles at all, the list
    // holds just the clicked image.
    EXPECT_EQ(PreviewImageHits::opening(rects, elsewhere, 100, embeds()).index, 0);
    const PreviewImageHits::Opening alone = PreviewImageHits::opening({}, elsewhere, 100, embeds());
    EXPECT_EQ(alone.urls, QList<QUrl>{elsewhere});
    EXPECT_EQ(alone.index, 0);
}

} // namespace
