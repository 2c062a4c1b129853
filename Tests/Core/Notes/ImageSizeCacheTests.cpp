/*
 * Checks that a remembered image size is returned only for the very file version it was measured
 * from. Each test writes small files with chosen lengths and modification times, takes an
 * ImageFile by stat, and passes it to record and size; the bytes are never decoded.
 */
#include "MirelNotesCore/Notes/ImageSizeCache.h"

#include "Support/TempVault.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

void write(const QString& path, const QByteArray& bytes, const QDateTime& modified)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    // Buffered bytes written out at close would set a new modification time, so they go to disk
    // before the time is set.
    ASSERT_TRUE(file.flush());
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

TEST(ImageSizeCache, ASizeHoldsForTheVersionItWasMeasuredFrom)
{
    TempVault vault;
    const QString path = vault.path(QStringLiteral("a.png"));
    write(path, "12345", TempVault::at(0));
    ImageSizeCache cache;
    const std::optional<ImageFile> first = ImageFile::stat(path);
    ASSERT_TRUE(first);
    EXPECT_EQ(cache.size(*first), std::nullopt);
    cache.record(*first, QSizeF(1200, 800));
    // A second stat of the unchanged file must match too: the lookup goes by value, not by object.
    EXPECT_EQ(cache.size(*ImageFile::stat(path)), QSizeF(1200, 800));

    // The first two rows change just one thing each, so comparing only the time or only the length
    // would let a stale size through.
    const struct {
        const char* what;
        QByteArray bytes;
        QDateTime modified;
    } replacements[] = {
        {"same size, another time", "54321", TempVault::at(60)},
        {"another size, the same time", "1234567", TempVault::at(0)},
        {"another size and time", "1", TempVault::at(90)},
    };
    for (const auto& change : replacements) {
        // Puts back the five-byte version at time 0, so each row starts from a size known to be
        // recorded.
        write(path, "12345", TempVault::at(0));
        cache.record(*ImageFile::stat(path), QSizeF(1200, 800));
        write(path, change.bytes, change.modified);
        const std::optional<ImageFile> replaced = ImageFile::stat(path);
        ASSERT_TRUE(replaced);
        EXPECT_EQ(cache.size(*replaced), std::nullopt) << change.what;
        cache.record(*replaced, QSizeF(300, 200)); // the views measure it afresh
        EXPECT_EQ(cache.size(*replaced), QSizeF(300, 200)) << change.what;
    }
    // Seven records were made for one path, and each replaced the last instead of adding an entry.
    EXPECT_EQ(cache.count(), 1);
}

TEST(ImageSizeCache, EntriesAreKeyedByPath)
{
    TempVault vault;
    // The two files agree in length and time, leaving the path as the only difference.
    write(vault.path(QStringLiteral("a.png")), "x", TempVault::at(0));
    write(vault.path(QStringLiteral("b.png")), "x", TempVault::at(0));
    ImageSizeCache cache;
    cache.record(*ImageFile::stat(vault.path(QStringLiteral("a.png"))), QSizeF(10, 20));
    EXPECT_EQ(cache.size(*ImageFile::stat(vault.path(QStringLiteral("b.png")))), std::nullopt);
    EXPECT_EQ(ImageFile::stat(vault.path(QStringLiteral("missing.png"))), std::nullopt);
    // A folder exists but has no image version, so stat gives nothing, as for a missing file.
    EXPECT_EQ(ImageFile::stat(vault.root()), std::nullopt);
}

} // namespace
