/*
 * Covers how the images to page through are picked for one file: those in its own folder, sorted
 * by name without regard to case, with currentIndex pointing at the file. make() takes the known
 * images as a list in walk order or as a hash with URLs as values. The tests pass paths alone and
 * create no files.
 */
#include "MirelNotes/Sidebar/ImagePreviewList.h"

#include <gtest/gtest.h>

namespace {

QUrl image(const char* path)
{
    return QUrl::fromLocalFile(QString::fromUtf8(path));
}

QStringList names(const QList<QUrl>& urls)
{
    QStringList result;
    for (const QUrl& url : urls)
        result.append(url.fileName());
    return result;
}

TEST(ImagePreviewList, KeepsTheFilesFolderSortedByNameIgnoringCase)
{
    // The paths /v/pics/sub and /v/pics2 both begin with /v/pics, so comparing prefixes would let
    // them in. The folder has to match as a whole.
    const QList<QUrl> walk = {image("/v/pics/c.gif"), image("/v/other/a.png"), image("/v/pics/b.png"),
                              image("/v/pics/A.svg"), image("/v/pics/sub/a0.png"), image("/v/pics2/a.png")};
    const ImagePreviewList list = ImagePreviewList::make(image("/v/pics/b.png"), walk);
    EXPECT_EQ(names(list.imageURLs), (QStringList{"A.svg", "b.png", "c.gif"})) << "other folders are left out";
    EXPECT_EQ(list.currentIndex, 1);
}

TEST(ImagePreviewList, EqualNamesKeepTheOrderOfTheWalk)
{
    // X.png and x.png are equal without case, so the walk decides their order. This needs a stable
    // sort, and the reversed walk below must give the reversed pair.
    const QList<QUrl> walk = {image("/v/pics/b.png"), image("/v/pics/X.png"), image("/v/pics/x.png"),
                              image("/v/pics/a.png")};
    EXPECT_EQ(names(ImagePreviewList::make(image("/v/pics/x.png"), walk).imageURLs),
              (QStringList{"a.png", "b.png", "X.png", "x.png"}));
    const QList<QUrl> reversed = {image("/v/pics/x.png"), image("/v/pics/X.png")};
    const ImagePreviewList list = ImagePreviewList::make(image("/v/pics/X.png"), reversed);
    EXPECT_EQ(names(list.imageURLs), (QStringList{"x.png", "X.png"}));
    // The current file is found by its exact name. A search without case would stop at x.png and
    // give 0.
    EXPECT_EQ(list.currentIndex, 1);
}

TEST(ImagePreviewList, AFolderWithoutIndexedImagesGivesTheFileAlone)
{
    // With no match in the folder the file itself becomes the only entry, which keeps index 0
    // valid.
    const ImagePreviewList list = ImagePreviewList::make(image("/v/new/shot.PNG"), QList<QUrl>{image("/v/old/a.png")});
    EXPECT_EQ(list.imageURLs, (QList<QUrl>{image("/v/new/shot.PNG")}));
    EXPECT_EQ(list.currentIndex, 0);
    EXPECT_EQ(ImagePreviewList::make(image("/v/new/shot.PNG"), QHash<QString, QUrl>()).imageURLs.size(), 1);
}

TEST(ImagePreviewList, AFileMissingFromTheIndexOpensAtTheFirstImage)
{
    // The folder has other images but not this one. The file is not added to them, and the index
    // falls back to 0.
    const ImagePreviewList list =
        ImagePreviewList::make(image("/v/pics/new.png"), QList<QUrl>{image("/v/pics/b.png"), image("/v/pics/a.png")});
    EXPECT_EQ(names(list.imageURLs), (QStringList{"a.png", "b.png"}));
    EXPECT_EQ(list.currentIndex, 0);
}

TEST(ImagePreviewList, FoldersCompareStandardised)
{
    // Both folders become /v/pics once the dots are resolved; compared as written, neither would
    // match.
    const QHash<QString, QUrl> index = {{"a.png", QUrl::fromLocalFile("/v/pics/./a.png")},
                                        {"b.png", QUrl::fromLocalFile("/v/x/../pics/b.png")}};
    const ImagePreviewList list = ImagePreviewList::make(image("/v/pics/b.png"), index);
    EXPECT_EQ(names(list.imageURLs), (QStringList{"a.png", "b.png"}));
    // The file is also found by its cleaned path, since the index spells it /v/x/../pics/b.png.
    EXPECT_EQ(list.currentIndex, 1);
}

} // namespace
