#include "MirelNotesCore/Notes/DirectoryScanner.h"

#include "NotesTestSupport.h"
#include "Support/TempVault.h"

#include <gtest/gtest.h>

namespace {

using NotesTest::fileNames;

const FolderScanSettings byName{FileSortMode::nameAsc, {}};

const FileNode* find(const QList<FileNode>& nodes, const QString& fileName)
{
    for (const FileNode& node : nodes) {
        if (node.url.fileName() == fileName)
            return &node;
    }
    return nullptr;
}

struct KindCase {
    const char* file;
    bool listed;
    const char* name; // the node's name when listed
};

TEST(DirectoryScanner, KeepsFoldersNotesAndImagesByTheirNames)
{
    TempVault vault;
    const QList<KindCase> cases{
        {"Idea.MD", true, "Idea"},
        {"v1.2.md", true, "v1.2"},
        {"Photo.JPG", true, "Photo.JPG"},
        {"a.jpeg", true, "a.jpeg"},
        {"b.gif", true, "b.gif"},
        {"c.webp", true, "c.webp"},
        {"d.bmp", true, "d.bmp"},
        {"e.tiff", true, "e.tiff"},
        {"f.TIF", true, "f.TIF"},
        {"g.svg", true, "g.svg"},
        {"h.png", true, "h.png"},
        {"idea.markdown", false, ""},
        {"notes.txt", false, ""},
        {"report.pdf", false, ""},
        {"icon.ico", false, ""},
        {"shot.heic", false, ""},
        {"old.md.bak", false, ""},
        {"pngs", false, ""},
        {"README", false, ""},
        {"trailing.", false, ""},
        {".DS_Store", false, ""},
        {".hidden.md", false, ""},
        {".git/config.md", false, ""},
    };
    for (const KindCase& test : cases)
        vault.file(QString::fromUtf8(test.file));
    vault.file(QStringLiteral("archive.md/inside.md"));

    const QList<FileNode> nodes = DirectoryScanner(byName).scan(QUrl::fromLocalFile(vault.root()));
    for (const KindCase& test : cases) {
        const FileNode* node = find(nodes, QString::fromUtf8(test.file));
        ASSERT_EQ(node != nullptr, test.listed) << test.file;
        if (node) {
            EXPECT_EQ(node->name, QString::fromUtf8(test.name));
            EXPECT_FALSE(node->isDirectory);
            EXPECT_TRUE(node->children.isEmpty());
        }
    }
    const FileNode* archive = find(nodes, QStringLiteral("archive.md"));
    ASSERT_NE(archive, nullptr);
    EXPECT_TRUE(archive->isDirectory);
    EXPECT_EQ(archive->name, QStringLiteral("archive.md"));
    EXPECT_EQ(fileNames(archive->children), QStringList({"inside.md"}));
    EXPECT_EQ(nodes.first().url.fileName(), QStringLiteral("archive.md")); // folders first
    EXPECT_EQ(find(nodes, QStringLiteral(".git")), nullptr);
}

TEST(DirectoryScanner, NodesCarryCleanUrlsAndDatesWithTheScanTimeAsFallback)
{
    TempVault vault;
    vault.file(QStringLiteral("sub/note.md"), 42);
    vault.link(QStringLiteral("broken.md"), vault.path(QStringLiteral("nowhere")));
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const QUrl uncleaned = QUrl::fromLocalFile(vault.root() + QStringLiteral("/./"));
    const QList<FileNode> nodes = DirectoryScanner(byName).scan(uncleaned);
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    ASSERT_EQ(fileNames(nodes), QStringList({"sub", "broken.md"}));
    EXPECT_EQ(nodes.at(0).children.at(0).url, vault.url(QStringLiteral("sub/note.md")));
    EXPECT_EQ(nodes.at(0).children.at(0).modifiedAt, TempVault::at(42));
    const QDateTime fallback = nodes.at(1).modifiedAt;
    EXPECT_TRUE(fallback > before && fallback < after);
    // Dates are instants in UTC: no time-zone look-up per file while scanning
    // and sorting; the views turn them to local time.
    EXPECT_EQ(nodes.at(0).children.at(0).modifiedAt.timeSpec(), Qt::UTC);
    EXPECT_EQ(nodes.at(0).modifiedAt.timeSpec(), Qt::UTC);
    EXPECT_EQ(fallback.timeSpec(), Qt::UTC);
}

TEST(DirectoryScanner, ManualOrdersApplyPerFolderPath)
{
    TempVault vault;
    vault.file(QStringLiteral("a.md"), 1);
    vault.file(QStringLiteral("b.md"), 2);
    vault.file(QStringLiteral("Sub/x.md"), 1);
    vault.file(QStringLiteral("Sub/y.md"), 2);
    FolderScanSettings manual{FileSortMode::manual, {}};
    manual.manualOrders.insert(vault.root(), {QStringLiteral("a.md")});
    manual.manualOrders.insert(vault.path(QStringLiteral("Sub")), {QStringLiteral("x.md"), QStringLiteral("y.md")});

    const QList<FileNode> nodes = DirectoryScanner(manual).scan(vault.url(QString()));
    EXPECT_EQ(fileNames(nodes), QStringList({"Sub", "a.md", "b.md"}));
    EXPECT_EQ(fileNames(nodes.at(0).children), QStringList({"x.md", "y.md"}));
    const QList<FileNode> dated = DirectoryScanner(std::nullopt).scan(vault.url(QString()));
    EXPECT_EQ(fileNames(dated), QStringList({"Sub", "b.md", "a.md"}));
    EXPECT_EQ(fileNames(dated.at(0).children), QStringList({"y.md", "x.md"}));
}

TEST(DirectoryScanner, AMissingOrEmptyFolderGivesNoNodes)
{
    TempVault vault;
    vault.folder(QStringLiteral("empty"));
    vault.file(QStringLiteral("file.md"));
    EXPECT_TRUE(DirectoryScanner(byName).scan(vault.url(QStringLiteral("empty"))).isEmpty());
    EXPECT_TRUE(DirectoryScanner(byName).scan(vault.url(QStringLiteral("missing"))).isEmpty());
    EXPECT_TRUE(DirectoryScanner(byName).scan(vault.url(QStringLiteral("file.md"))).isEmpty());
}

TEST(DirectoryScanner, ASymlinkLoopShowsAsAFolderWithoutChildren)
{
    TempVault vault;
    vault.file(QStringLiteral("a/note.md"));
    vault.link(QStringLiteral("a/loop"), QStringLiteral(".."));
    TempVault elsewhere;
    elsewhere.file(QStringLiteral("far.md"));
    vault.link(QStringLiteral("outside"), elsewhere.root());

    const QList<FileNode> nodes = DirectoryScanner(byName).scan(vault.url(QString()));
    ASSERT_EQ(fileNames(nodes), QStringList({"a", "outside"}));
    ASSERT_EQ(fileNames(nodes.at(0).children), QStringList({"loop", "note.md"}));
    const FileNode& loop = nodes.at(0).children.at(0);
    EXPECT_TRUE(loop.isDirectory);
    EXPECT_TRUE(loop.children.isEmpty());
    EXPECT_EQ(fileNames(nodes.at(1).children), QStringList({"far.md"})); // a link elsewhere is followed
}

TEST(DirectoryScanner, ImageIndexFoldsCaseAndKeepsTheFirstMet)
{
    TempVault vault;
    vault.files({"one/Logo.png", "two/logo.PNG", "Diagram.SVG", "note.md", ".assets/hidden.png",
                 "one/.secret.png"});

    // The first met is the one the walk reaches first.
    QUrl firstLogo;
    FolderWalker::forEach(vault.root(), FolderWalker::Dates::skip, [&](const FolderWalker::Entry& entry) {
        if (firstLogo.isEmpty() && entry.name.toLower() == u"logo.png")
            firstLogo = QUrl::fromLocalFile(entry.path);
        return true;
    });
    const DirectoryScanner scanner(byName);
    const std::optional<DirectoryScanner::FolderScan> scan = scanner.scanWithImages(vault.url(QString()));
    ASSERT_TRUE(scan);
    const QHash<QString, QUrl>& index = scan->images;
    EXPECT_EQ(index.size(), 2);
    EXPECT_EQ(index.value(QStringLiteral("logo.png")), firstLogo);
    EXPECT_EQ(index.value(QStringLiteral("diagram.svg")), vault.url(QStringLiteral("Diagram.SVG")));
    // The same walk gives the same tree as a scan alone.
    EXPECT_EQ(scan->nodes, scanner.scan(vault.url(QString())));
    EXPECT_FALSE(scanner.scanWithImages(vault.url(QStringLiteral("missing"))));
}

TEST(DirectoryScanner, ImagesInEveryFolderJoinTheIndexWhateverTheOrder)
{
    TempVault vault;
    vault.files({"a/b/c/deep.png", "z/late.gif", "z/y/x/deeper.webp", "top.jpg"});
    for (const FolderScanSettings& settings : {byName, FolderScanSettings{FileSortMode::dateDesc, {}}}) {
        const std::optional<DirectoryScanner::FolderScan> scan =
            DirectoryScanner(settings).scanWithImages(vault.url(QString()));
        ASSERT_TRUE(scan);
        QStringList names = scan->images.keys();
        names.sort();
        EXPECT_EQ(names, QStringList({"deep.png", "deeper.webp", "late.gif", "top.jpg"}));
        EXPECT_EQ(scan->images.value(QStringLiteral("deeper.webp")), vault.url(QStringLiteral("z/y/x/deeper.webp")));
    }
}

TEST(DirectoryScanner, AllFilesFlattensDepthFirstInTreeOrder)
{
    TempVault vault;
    vault.folder(QStringLiteral("A empty"));
    vault.files({"B/inner/deep.md", "B/mid.png", "top.md"});
    const QList<FileNode> tree = DirectoryScanner(byName).scan(vault.url(QString()));
    EXPECT_EQ(fileNames(DirectoryScanner::allFiles(tree)), QStringList({"deep.md", "mid.png", "top.md"}));
    EXPECT_TRUE(DirectoryScanner::allFiles({}).isEmpty());
}

TEST(DirectoryScanner, TheNewestFileIsTheFirstOfTheNewest)
{
    const auto node = [](const char* name, int seconds) {
        return FileNode{QUrl::fromLocalFile(QStringLiteral("/v/") + QString::fromUtf8(name)), QString::fromUtf8(name),
                        false, {}, TempVault::at(seconds)};
    };
    EXPECT_EQ(DirectoryScanner::newestFile({node("a", 1), node("b", 3), node("c", 2)}), QUrl::fromLocalFile("/v/b"));
    EXPECT_EQ(DirectoryScanner::newestFile({node("a", 1), node("b", 3), node("c", 3)}), QUrl::fromLocalFile("/v/b"));
    EXPECT_EQ(DirectoryScanner::newestFile({}), std::nullopt);
}

} // namespace
