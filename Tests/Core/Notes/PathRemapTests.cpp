#include "MirelNotesCore/Notes/PathRemap.h"

#include "MirelNotesCore/Notes/FileNode.h"

#include <gtest/gtest.h>

namespace {

QUrl at(const char* path)
{
    return fileUrl(QString::fromUtf8(path));
}

TEST(PathRemap, OnlyTheItemAndWhatLiesBeneathItMove)
{
    struct Case {
        QUrl url;
        std::optional<QUrl> expected;
    };
    const QUrl plugin(QStringLiteral("mirelplugin://builtin.recent?name=Recent%20Notes"));
    const std::vector<Case> cases = {
        {at("/v/Folder"), at("/v/Plans")},
        {at("/v/Folder/a.md"), at("/v/Plans/a.md")},
        {at("/v/Folder/Sub/b.md"), at("/v/Plans/Sub/b.md")},
        {at("/v/Folder 2/c.md"), std::nullopt},
        {at("/v/Folder.md"), std::nullopt},
        {at("/v/Fold"), std::nullopt},
        {at("/v"), std::nullopt},
        {at("/w/Folder/a.md"), std::nullopt},
        {plugin, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::string label = c.url.toString().toStdString();
        EXPECT_EQ(PathRemap::moved(c.url, at("/v/Folder"), at("/v/Plans")), c.expected) << label;
        EXPECT_EQ(PathRemap::isAtOrBeneath(c.url, at("/v/Folder")), c.expected.has_value()) << label;
        EXPECT_EQ(PathRemap::isBeneath(c.url, at("/v/Folder")), c.expected && c.url != at("/v/Folder")) << label;
    }
}

TEST(PathRemap, ListsKeepTheirOrderAndUnmovedMembers)
{
    const QList<QUrl> tabs = {at("/v/b.md"), at("/v/Folder/a.md"), at("/v/Folder 2/c.md"), at("/v/Folder/b.md")};
    EXPECT_EQ(PathRemap::remapped(tabs, at("/v/Folder"), at("/v/Into/Folder")),
              (QList<QUrl>{at("/v/b.md"), at("/v/Into/Folder/a.md"), at("/v/Folder 2/c.md"),
                           at("/v/Into/Folder/b.md")}));
    EXPECT_EQ(PathRemap::remapped(QSet<QUrl>(tabs.cbegin(), tabs.cend()), at("/v/b.md"), at("/v/Into/b 2.md")),
              (QSet<QUrl>{at("/v/Into/b 2.md"), at("/v/Folder/a.md"), at("/v/Folder 2/c.md"), at("/v/Folder/b.md")}));
}

} // namespace
