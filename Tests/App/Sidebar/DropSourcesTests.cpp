/*
 * Checks the rules that decide which dropped URLs are moved and where a note may be reordered. One
 * rule reduces a drop to local files, one swaps it for the selection, one removes folders that
 * would land in themselves, and two serve reordering within a folder. Most of the rules work on
 * paths that need not exist. The folder filter gets a real temporary tree, because links must be
 * followed on disk.
 */
#include "MirelNotes/Sidebar/DropSources.h"

#include "MirelNotesCore/Notes/FileNode.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QUrl local(const QString& path)
{
    return QUrl::fromLocalFile(path);
}

TEST(DropSources, OnlyAbsoluteLocalFilesInTheStoresFormAndTheListsOrder)
{
    // Web and mail URLs, relative paths, the empty URL and a file on another host fall away, while
    // localhost counts as this machine. The rest is brought to one form: "/v/Folder/" loses its
    // slash and "/v/./x/../a.md" becomes "/v/a.md".
    const QList<QUrl> urls{local(QStringLiteral("/v/b.md")),
                           QUrl(QStringLiteral("https://example.com/a.md")),
                           local(QStringLiteral("/v/Folder/")),
                           QUrl(QStringLiteral("file:relative.md")),
                           QUrl(QStringLiteral("a.md")),
                           QUrl(),
                           QUrl(QStringLiteral("file:///v/./x/../a.md")),
                           QUrl(QStringLiteral("mailto:me@example.com")),
                           QUrl(QStringLiteral("file://host/share/c.md")),
                           QUrl(QStringLiteral("file://localhost/v/d.md"))};
    EXPECT_EQ(DropSources::localFiles(urls),
              (QList<QUrl>{local(QStringLiteral("/v/b.md")), local(QStringLiteral("/v/Folder")),
                           local(QStringLiteral("/v/a.md")), local(QStringLiteral("/v/d.md"))}));
}

TEST(DropSources, TheSelectionMovesWhenTheDragStartedOnOneOfSeveralSelectedRows)
{
    const QUrl a = local(QStringLiteral("/v/a.md"));
    const QUrl b = local(QStringLiteral("/v/b.md"));
    const QUrl cNote = local(QStringLiteral("/v/c.md"));
    const QUrl outside = local(QStringLiteral("/elsewhere/x.md"));
    struct Case {
        const char* name;
        QList<QUrl> dropped;
        // A set has no order, so when the selection is used the sources come out sorted by path:
        // {c, a, b} gives a, b, c.
        QSet<QUrl> selected;
        QList<QUrl> sources;
    };
    // The first dropped URL decides. If it is selected together with at least one other, the whole
    // selection replaces the drop: {b, outside} with a and b selected gives {a, b}, without the
    // outside file. In the other cases the dropped list passes through in its own order, even if a
    // later URL is selected.
    const QList<Case> cases{
        {"one of three selected", {b}, {cNote, a, b}, {a, b, cNote}},
        {"the first dropped is selected", {b, outside}, {a, b}, {a, b}},
        {"a selection of one is the dropped list", {b}, {b}, {b}},
        {"an unselected row is dragged alone", {outside}, {a, b, cNote}, {outside}},
        {"only the first dropped URL counts", {outside, b}, {a, b}, {outside, b}},
        {"no selection", {a, b}, {}, {a, b}},
        {"nothing dropped", {}, {a, b}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DropSources::sources(c.dropped, c.selected), c.sources) << c.name;
}

class DropFilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running on a half-built tree.
        ASSERT_TRUE(dir.isValid());
        for (const char* folder : {"vault/Folder/Sub/Deep", "vault/Other", "outside"})
            ASSERT_TRUE(QDir().mkpath(path(folder)));
        QFile note(path("vault/a.md"));
        ASSERT_TRUE(note.open(QIODevice::WriteOnly));
        // A link inside Other that leads into Folder's subfolder.
        ASSERT_TRUE(QFile::link(path("vault/Folder/Sub"), path("vault/Other/ToSub")));
        // A link to the folder itself, to tell moving a link from moving what it points to.
        ASSERT_TRUE(QFile::link(path("vault/Folder"), path("vault/FolderLink")));
    }

    QString path(const char* relative) const { return dir.filePath(QString::fromUtf8(relative)); }
    QUrl url(const char* relative) const { return fileUrl(path(relative)); }
    // Pastes the text into the URL unchanged, so trailing slashes and dot segments reach the
    // filter as written.
    QUrl raw(const QString& text) const { return QUrl(QStringLiteral("file://") + dir.path() + text); }

    // Removes the tree from disk when the fixture is destroyed.
    QTemporaryDir dir;
};

TEST_F(DropFilterTest, NoFolderGoesIntoItselfOrBelowItself)
{
    const QUrl folder = url("vault/Folder");
    const QUrl a = url("vault/a.md");
    const QUrl other = url("vault/Other");
    struct Case {
        const char* name;
        QList<QUrl> sources;
        QUrl destination;
        // The sources that remain, in their given order.
        QList<QUrl> kept;
    };
    // A source is dropped when the destination is that source or lies below it, judged after
    // slashes, dot segments and links in the destination are resolved: Other/ToSub leads to
    // Folder/Sub, so Folder cannot go there but a.md can. Whole path parts are compared, so "Fold"
    // is no parent of "Folder". A source that is a link is not followed: FolderLink may go into
    // Folder/Sub, since just the link moves.
    const QList<Case> cases{
        {"the destination itself", {folder, a}, folder, {a}},
        {"a child of the source", {folder, a}, url("vault/Folder/Sub"), {a}},
        {"a deeper descendant", {folder}, url("vault/Folder/Sub/Deep"), {}},
        {"a trailing slash on the source", {raw(QStringLiteral("/vault/Folder/")), a}, url("vault/Folder/Sub"), {a}},
        {"a trailing slash on the destination", {folder}, raw(QStringLiteral("/vault/Folder/Sub/")), {}},
        {"dot segments", {raw(QStringLiteral("/vault/./Other/../Folder")), other}, url("vault/Folder/Sub"), {other}},
        {"dot segments in the destination", {folder}, raw(QStringLiteral("/vault/Other/../Folder/./Sub")), {}},
        {"a link in the destination leading into the source", {folder, a}, url("vault/Other/ToSub"), {a}},
        {"a folder whose name starts like the destination's", {url("vault/Fold")}, folder, {url("vault/Fold")}},
        {"a sibling folder", {other, a}, folder, {other, a}},
        {"a link to the folder is moved as a link", {url("vault/FolderLink")}, url("vault/Folder/Sub"),
         {url("vault/FolderLink")}},
        {"the vault into one of its folders", {url("vault"), a}, folder, {a}},
        {"an outside file", {url("outside"), a}, other, {url("outside"), a}},
        {"non-file URLs", {QUrl(QStringLiteral("https://example.com/x")), QUrl(QStringLiteral("x.md")), a}, other, {a}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DropSources::movableInto(c.sources, c.destination), c.kept) << c.name;
}

TEST_F(DropFilterTest, ANonFileDestinationTakesNothing)
{
    // The source is a valid file, so the empty result comes from the destination alone.
    EXPECT_TRUE(DropSources::movableInto({url("vault/a.md")}, QUrl(QStringLiteral("https://example.com/"))).isEmpty());
}

TEST(DropSources, TheReorderedNoteIsTheLastFileOfTheList)
{
    const QUrl a = local(QStringLiteral("/v/a.md"));
    const QUrl b = local(QStringLiteral("/v/b.md"));
    const QUrl web(QStringLiteral("https://example.com/c.md"));
    // The web URL at the end is skipped, which makes b the last usable file. One note is reordered
    // even when several are dropped.
    EXPECT_EQ(DropSources::reorderedItem({a, b, web}), b);
    EXPECT_EQ(DropSources::reorderedItem({QUrl(QStringLiteral("file:///v/x/../a.md"))}), a);
    // Neither a web URL nor a relative one yields a note, and the result is an empty optional, as
    // for an empty list.
    EXPECT_FALSE(DropSources::reorderedItem({web, QUrl(QStringLiteral("b.md"))}));
    EXPECT_FALSE(DropSources::reorderedItem({}));
}

TEST(DropSources, ReorderingStaysWithinTheFolder)
{
    struct Case {
        const char* item;
        const char* folder;
        bool inFolder;
    };
    // The item must lie directly in the folder: "/v/Sub/a.md" is below /v but its parent is
    // /v/Sub, so it does not count. Both sides are normalised first, so "/v/Sub/../a.md" is in
    // "/v/./".
    const QList<Case> cases{
        {"file:///v/a.md", "file:///v", true},
        {"file:///v/a.md", "file:///v/", true},
        {"file:///v/Sub/../a.md", "file:///v/./", true},
        {"file:///v/Sub/a.md", "file:///v", false},
        {"file:///v/a.md", "file:///v/Sub", false},
        {"file:///w/a.md", "file:///v", false},
        {"https://example.com/v/a.md", "file:///v", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DropSources::isInFolder(QUrl(QString::fromUtf8(c.item)), QUrl(QString::fromUtf8(c.folder))),
                  c.inFolder)
            << c.item << " in " << c.folder;
}

} // namespace
