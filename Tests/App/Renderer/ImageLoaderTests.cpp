/*
 * Checks loading pictures from disk: decoding, scaling, caching and background work. Each test
 * writes real files into its own temporary folder and asks the loader for them by the ImageFile
 * that write returns. A null answer means that nothing has been decoded yet, while an image that
 * is not valid means that decoding was tried and failed. Comparing pointers shows whether an
 * answer came from the cache or from a new decode. Synchronous loaders answer within the call; the
 * background one answers null first and signals when the image is ready.
 */
#include "MirelNotes/Renderer/ImageLoader.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    // QBuffer writes straight into the array, so the bytes are complete once save returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage filled(QSize size, QColor color)
{
    // A new QImage has undefined pixels until it is filled.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// A two-frame GIF, written by hand: Qt has no GIF writer.
QByteArray twoFrameGif()
{
    const QByteArray header = QByteArray::fromHex("474946383961" "0200" "0200" "80" "00" "00"
                                                  "000000" "ffffff"
                                                  "21ff0b" "4e45545343415045322e30" "03" "01" "0000" "00");
    const QByteArray frame = QByteArray::fromHex("21f904" "00" "0a00" "00" "00"
                                                 "2c" "0000" "0000" "0200" "0200" "00"
                                                 "02" "02" "8451" "00");
    return header + frame + frame + QByteArray::fromHex("3b");
}

// googletest makes a new fixture for each test, so no file or folder is shared between them.
class ImageLoaderTest : public ::testing::Test {
protected:
    ImageFile write(const QString& name, const QByteArray& bytes)
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // QFile buffers its writes. Closing first makes the stat below see the full length and the
        // final time.
        file.close();
        return *ImageFile::stat(dir.filePath(name));
    }

    QTemporaryDir dir;
};

// Just the sizes are compared, not the pixels, since JPEG does not keep colours exactly.
TEST_F(ImageLoaderTest, DecodesEachBuiltInFormatWithItsNaturalSize)
{
    ImageLoader loader(ImageLoader::Mode::synchronous);
    for (const char* format : {"png", "jpg", "bmp"}) {
        const ImageFile file = write(QStringLiteral("a.") + format, encoded(filled({30, 20}, Qt::red), format));
        const std::shared_ptr<const LoadedImage> loaded = loader.image(file);
        ASSERT_TRUE(loaded) << format;
        EXPECT_TRUE(loaded->isValid()) << format;
        EXPECT_EQ(loaded->naturalSize, QSize(30, 20)) << format;
        EXPECT_EQ(loaded->image.size(), QSize(30, 20)) << format;
        EXPECT_FALSE(loaded->animated) << format;
    }
}

TEST_F(ImageLoaderTest, TellsAnAnimatedGifFromAStillOne)
{
    ImageLoader loader(ImageLoader::Mode::synchronous);
    // Two frames make it animated; the single-frame PNG below must not be.
    const std::shared_ptr<const LoadedImage> gif = loader.image(write(QStringLiteral("a.gif"), twoFrameGif()));
    ASSERT_TRUE(gif && gif->isValid());
    EXPECT_TRUE(gif->animated);
    EXPECT_EQ(gif->naturalSize, QSize(2, 2));
    const std::shared_ptr<const LoadedImage> png =
        loader.image(write(QStringLiteral("b.png"), encoded(filled({4, 4}, Qt::blue), "png")));
    EXPECT_FALSE(png->animated);
}

TEST_F(ImageLoaderTest, ScalesDownToTheAskedSizeKeepingTheNaturalOne)
{
    ImageLoader loader(ImageLoader::Mode::synchronous);
    const ImageFile file = write(QStringLiteral("big.png"), encoded(filled({400, 200}, Qt::green), "png"));
    // The picture has to fit in the box with its proportions kept: 100/400 is smaller than
    // 100/200, so it is scaled by a quarter to 100 x 50.
    const std::shared_ptr<const LoadedImage> small = loader.image(file, {100, 100});
    EXPECT_EQ(small->image.size(), QSize(100, 50));
    EXPECT_EQ(small->naturalSize, QSize(400, 200));
    // Asking for less reuses it; asking for more decodes again, larger.
    EXPECT_EQ(loader.image(file, {50, 50}).get(), small.get());
    const std::shared_ptr<const LoadedImage> large = loader.image(file, {300, 300});
    // The first image is still held by small, so the new one cannot have been given the same
    // address by chance.
    EXPECT_NE(large.get(), small.get());
    EXPECT_EQ(large->image.size(), QSize(300, 150));
    // A small image is never enlarged, and then answers every size.
    const ImageFile tiny = write(QStringLiteral("tiny.png"), encoded(filled({10, 10}, Qt::green), "png"));
    const std::shared_ptr<const LoadedImage> once = loader.image(tiny, {100, 100});
    EXPECT_EQ(once->image.size(), QSize(10, 10));
    // The cached copy already has the natural size, so no larger request can gain anything from
    // another decode.
    EXPECT_EQ(loader.image(tiny, {1000, 1000}).get(), once.get());
}

TEST_F(ImageLoaderTest, UnreadableFilesAreCachedAsUnreadable)
{
    ImageLoader loader(ImageLoader::Mode::synchronous);
    for (const QByteArray& bytes : {QByteArray(), QByteArray("not an image at all"),
                                    encoded(filled({40, 40}, Qt::red), "png").left(60)}) {
        // The appended length leaves files of 1, 21 and 62 bytes: the empty input becomes the
        // single digit 0, and the cut PNG keeps its signature but lacks its end.
        const ImageFile file = write(QStringLiteral("bad.png"), bytes + QByteArray::number(bytes.size()));
        const std::shared_ptr<const LoadedImage> loaded = loader.image(file);
        // A failure is still an object, just not a valid one. That lets a caller tell "cannot be
        // read" from "not loaded yet".
        ASSERT_TRUE(loaded);
        EXPECT_FALSE(loaded->isValid());
        EXPECT_EQ(loader.cached(file).get(), loaded.get()) << "tried once, not on every paint";
    }
}

// Both pictures have the same path, so a cache keyed by path alone would answer 10 x 10 again.
TEST_F(ImageLoaderTest, AReplacedFileLoadsAgain)
{
    ImageLoader loader(ImageLoader::Mode::synchronous);
    const ImageFile first = write(QStringLiteral("a.png"), encoded(filled({10, 10}, Qt::red), "png"));
    EXPECT_EQ(loader.image(first)->naturalSize, QSize(10, 10));
    ImageFile second = write(QStringLiteral("a.png"), encoded(filled({12, 14}, Qt::red), "png"));
    // Changed in the struct alone; the time of the file on disk stays as it was.
    second.modified = first.modified.addSecs(5); // a coarse clock would see the same second
    EXPECT_EQ(loader.image(second)->naturalSize, QSize(12, 14));
}

TEST_F(ImageLoaderTest, TheCacheStaysWithinItsByteBudget)
{
    // 100 × 100 ARGB is about 40 KiB: a 100 KiB budget holds two.
    ImageLoader loader(ImageLoader::Mode::synchronous, 100 * 1024);
    std::vector<ImageFile> files;
    for (int i = 0; i < 5; ++i)
        files.push_back(write(QStringLiteral("%1.png").arg(i), encoded(filled({100, 100}, Qt::red), "png")));
    // Loaded in order and not asked for again, so the first file is the one used longest ago. The
    // returned pointers are dropped at once, which leaves the cache as the holder.
    for (const ImageFile& file : files)
        ASSERT_TRUE(loader.image(file)->isValid());
    EXPECT_LE(loader.cachedBytes(), 100 * 1024);
    EXPECT_TRUE(loader.cached(files.back()));
    // A lookup with cached does not decode, or this synchronous loader would bring the picture
    // back here.
    EXPECT_FALSE(loader.cached(files.front())) << "the least recently used went first";
}

TEST_F(ImageLoaderTest, BackgroundLoadsAnswerLaterAndTellTheirPath)
{
    ImageLoader loader(ImageLoader::Mode::background);
    const ImageFile file = write(QStringLiteral("a.png"), encoded(filled({8, 6}, Qt::red), "png"));
    // Connected before the first request, so the signal cannot be missed.
    QSignalSpy ready(&loader, &ImageLoader::imageReady);
    EXPECT_FALSE(loader.image(file));
    EXPECT_FALSE(loader.image(file));
    EXPECT_EQ(loader.pendingCount(), 1) << "one decode per file, however often it is asked";
    // Runs the event loop until the signal arrives and gives up after ten seconds, so a lost load
    // fails the test instead of hanging it.
    ASSERT_TRUE(ready.wait(10000));
    EXPECT_EQ(ready.count(), 1);
    EXPECT_EQ(ready.first().first().toString(), file.path);
    ASSERT_TRUE(loader.image(file));
    EXPECT_EQ(loader.image(file)->naturalSize, QSize(8, 6));
    EXPECT_EQ(loader.pendingCount(), 0);
}

TEST_F(ImageLoaderTest, AFolderOrMissingFileIsUnreadable)
{
    // The static decode reports failure through an invalid image, for a path that is a folder as
    // well as for one that does not exist.
    EXPECT_FALSE(ImageLoader::decode(dir.path(), {}).isValid());
    EXPECT_FALSE(ImageLoader::decode(dir.filePath(QStringLiteral("missing.png")), {}).isValid());
}

} // namespace
