/*
 * Checks how an image name written in a note becomes a file on disk, and which names must come to
 * nothing. The fixture lays out two root folders, an index from lower-case names to URLs and a
 * third folder that no root covers; the tests build resolvers over these and compare the paths
 * that come back. Markdown targets and embeds go in through separate methods, while accept is
 * asked directly about a finished path. The files hold a few plain bytes instead of pictures, so
 * the path, the kind of file and its size are tested, not the image data.
 */
#include "MirelNotesCore/Notes/ImageFileResolver.h"

#include "MirelNotesCore/Notes/FileNode.h"
#include "Support/TempVault.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

// The default content is five bytes long, which LinksThatStayInsideAreFollowed counts on. A failed
// ASSERT returns from this helper only, so the calling test still runs on.
void writeFile(const QString& path, const QByteArray& bytes = "image")
{
    // Opening a file for writing does not create its folders, so they are made first.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A bound Unix socket at path, closed with the fixture.
int bindSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    // A longer path would be cut short by the copy below and bound under another name. ASSERT
    // cannot be used here because the function returns a value.
    EXPECT_LT(size_t(native.size()), sizeof(address.sun_path)) << native.constData();
    // The address starts zeroed and the copy stops one byte early, so the path stays
    // NUL-terminated.
    std::strncpy(address.sun_path, native.constData(), sizeof(address.sun_path) - 1);
    // Binding alone creates the socket's entry in the folder; nothing has to listen on it.
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0) << native.constData();
    return fd;
}

// A vault with a note in "notes/", a second file tree elsewhere and a folder
// outside both roots.
class ImageFileResolverTest : public testing::Test {
protected:
    // Only photo.png and tree.webp enter the index. beside.jpg and deep.gif are left out so that
    // they can be found only by their place relative to the note, and secret.png so that a test
    // can add it itself.
    void SetUp() override
    {
        writeFile(vault.path(QStringLiteral("notes/note.md")), "# note");
        writeFile(vault.path(QStringLiteral("img/photo.png")));
        writeFile(vault.path(QStringLiteral("notes/beside.jpg")));
        writeFile(vault.path(QStringLiteral("notes/sub/deep.gif")));
        writeFile(tree.path(QStringLiteral("pics/tree.webp")));
        writeFile(outside.path(QStringLiteral("secret.png")));
        index.insert(QStringLiteral("photo.png"), vault.url(QStringLiteral("img/photo.png")));
        index.insert(QStringLiteral("tree.webp"), tree.url(QStringLiteral("pics/tree.webp")));
    }
    void TearDown() override
    {
        // Zero is a valid descriptor, so -1 stands for no socket.
        if (socketFd >= 0)
            ::close(socketFd);
    }

    // Builds a new resolver on each call around a pointer to the fixture's index, so entries a
    // test inserts beforehand are in place. Without a note there is no folder to resolve relative
    // names against.
    ImageFileResolver resolver(bool withNote = true) const
    {
        const std::optional<QUrl> note =
            withNote ? std::optional<QUrl>(vault.url(QStringLiteral("notes/note.md"))) : std::nullopt;
        return ImageFileResolver(&index, note, {vault.root(), tree.root()});
    }
    std::optional<QString> resolved(const QString& name, bool withNote = true) const
    {
        const std::optional<ImageFile> file = resolver(withNote).resolveImageURL(name);
        return file ? std::optional<QString>(file->path) : std::nullopt;
    }
    std::optional<QString> embedded(const QString& name, bool withNote = true) const
    {
        const std::optional<ImageFile> file = resolver(withNote).resolveEmbed(name);
        return file ? std::optional<QString>(file->path) : std::nullopt;
    }

    TempVault vault;
    TempVault tree;
    TempVault outside;
    QHash<QString, QUrl> index;
    int socketFd = -1;
};

// A name is tried in the index first and then against the note's folder. A second photo.png is
// placed beside the note as a decoy: "photo.png" must still give img/photo.png. "PHOTO.Png"
// reaches the same entry although its key is "photo.png", and "./sub/../beside.jpg" folds to
// notes/beside.jpg.
TEST_F(ImageFileResolverTest, MarkdownTargetsInOrder)
{
    const QString photo = vault.path(QStringLiteral("img/photo.png"));
    const QString beside = vault.path(QStringLiteral("notes/beside.jpg"));
    writeFile(vault.path(QStringLiteral("notes/photo.png"))); // the index comes first
    const struct {
        QString name;
        bool withNote;
        std::optional<QString> expected;
    } cases[] = {
        {QStringLiteral("photo.png"), true, photo},
        {QStringLiteral("PHOTO.Png"), true, photo},                   // letter case through the index
        {QStringLiteral("photo.png"), false, photo},
        {QStringLiteral("beside.jpg"), true, beside},                 // relative to the note's folder
        {QStringLiteral("beside.jpg"), false, std::nullopt},          // its location unknown
        {QStringLiteral("./sub/../beside.jpg"), true, beside},
        {QStringLiteral("../img/photo.png"), true, photo},           // ".." that stays in the vault
        {QStringLiteral("missing.png"), true, std::nullopt},
        {fileUrl(beside).toString(), false, beside},                 // a file URL inside the vault
        {beside, false, beside},                                      // an absolute path inside it
        {tree.path(QStringLiteral("pics/tree.webp")), false, tree.path(QStringLiteral("pics/tree.webp"))},
        {QStringLiteral("tree.webp"), false, tree.path(QStringLiteral("pics/tree.webp"))},
        {QStringLiteral("https://example.org/photo.png"), true, std::nullopt}, // never loaded
        {QStringLiteral("http://example.org/beside.jpg"), true, std::nullopt},
        {QStringLiteral(""), true, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolved(c.name, c.withNote), c.expected) << c.name.toStdString() << " note " << c.withNote;
}

TEST_F(ImageFileResolverTest, RemoteNamesAreNeverLookedUp)
{
    // The index is given an entry under the full URL, so a null result shows that the markdown
    // path turns the name away before any lookup, not that the lookup missed.
    index.insert(QStringLiteral("https://example.org/a.png"), vault.url(QStringLiteral("img/photo.png")));
    EXPECT_EQ(resolved(QStringLiteral("https://example.org/a.png")), std::nullopt);
    // An embed is not a URL: its name goes to the index first.
    EXPECT_EQ(embedded(QStringLiteral("https://example.org/a.png")), vault.path(QStringLiteral("img/photo.png")));
}

// Embeds share the order of index first, note's folder second. The lookup beside the note does not
// search downwards: "sub/deep.gif" is found from notes/, while "deep.gif" alone is not, though the
// file exists one folder below.
TEST_F(ImageFileResolverTest, EmbedsInOrder)
{
    const QString deep = vault.path(QStringLiteral("notes/sub/deep.gif"));
    const struct {
        QString name;
        bool withNote;
        std::optional<QString> expected;
    } cases[] = {
        {QStringLiteral("Photo.PNG"), true, vault.path(QStringLiteral("img/photo.png"))},
        {QStringLiteral("sub/deep.gif"), true, deep},          // a name with "/" beside the note
        {QStringLiteral("sub/deep.gif"), false, std::nullopt},  // only when the location is known
        {QStringLiteral("beside.jpg"), true, vault.path(QStringLiteral("notes/beside.jpg"))},
        {QStringLiteral("beside.jpg"), false, std::nullopt},
        {QStringLiteral("deep.gif"), true, std::nullopt},       // not in the index, not beside the note
        {QStringLiteral("../img/photo.png"), true, vault.path(QStringLiteral("img/photo.png"))},
        {QStringLiteral(""), true, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(embedded(c.name, c.withNote), c.expected) << c.name.toStdString() << " note " << c.withNote;
}

// None of these may resolve, and resolving them must not block: a FIFO or a
// device opened for reading would hang or never end.
TEST_F(ImageFileResolverTest, ConfinesEveryName)
{
    const QString secret = outside.path(QStringLiteral("secret.png"));
    vault.link(QStringLiteral("leak.png"), secret);
    vault.link(QStringLiteral("outdir"), outside.root());
    vault.link(QStringLiteral("loop.png"), vault.path(QStringLiteral("loop.png")));
    vault.link(QStringLiteral("zero.png"), QStringLiteral("/dev/zero"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(vault.path(QStringLiteral("pipe.png"))).constData(), 0600), 0);
    // Kept in the fixture rather than a local, so TearDown closes it even if an ASSERT below ends
    // the test early.
    socketFd = bindSocket(vault.path(QStringLiteral("sock.png")));
    vault.folder(QStringLiteral("folder.png"));
    writeFile(vault.path(QStringLiteral("notes/plain.txt")));
    QFile big(vault.path(QStringLiteral("big.png")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // One byte over the cap; TheSizeCapIsInclusive covers the cap itself.
    ASSERT_TRUE(big.resize(ImageFileResolver::maxFileSize + 1)); // sparse: takes no room
    big.close();
    index.insert(QStringLiteral("secret.png"), QUrl::fromLocalFile(secret)); // a stale or planted entry

    const QString outsideName = QFileInfo(outside.root()).fileName();
    const QStringList names = {
        QStringLiteral("../../%1/secret.png").arg(outsideName),
        QStringLiteral("../../../../../../../../../../etc/passwd.png"),
        secret,
        fileUrl(secret).toString(),
        QStringLiteral("file://elsewhere") + vault.path(QStringLiteral("img/photo.png")),
        vault.path(QStringLiteral("img/../../%1/secret.png").arg(outsideName)),
        QStringLiteral("../leak.png"),
        vault.path(QStringLiteral("leak.png")),
        vault.path(QStringLiteral("outdir/secret.png")),
        vault.path(QStringLiteral("loop.png")),
        vault.path(QStringLiteral("zero.png")),
        vault.path(QStringLiteral("pipe.png")),
        vault.path(QStringLiteral("sock.png")),
        QStringLiteral("/dev/zero"),
        QStringLiteral("/dev/zero.png"),
        QStringLiteral("/proc/self/environ"),
        QStringLiteral("file:///proc/self/status"),
        vault.path(QStringLiteral("folder.png")),
        QStringLiteral("plain.txt"),
        vault.path(QStringLiteral("notes/note.md")),
        vault.path(QStringLiteral("big.png")),
        QStringLiteral("secret.png"),
        vault.path(QStringLiteral("img/photo.png")) + QChar(0) + QStringLiteral(".png"),
    };
    for (const QString& name : names) {
        // Both ways in must refuse each name, including the bare "secret.png" that the index maps
        // to a file outside the roots: an index hit is confined like any other path.
        EXPECT_EQ(resolved(name), std::nullopt) << name.toStdString();
        EXPECT_EQ(embedded(name), std::nullopt) << name.toStdString();
    }
}

// With the whole file system as a root, only the type check stands between a
// name and a device.
TEST_F(ImageFileResolverTest, DevicesAreRefusedInsideARoot)
{
    vault.link(QStringLiteral("zero.png"), QStringLiteral("/dev/zero"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(vault.path(QStringLiteral("pipe.png"))).constData(), 0600), 0);
    // The root "/" contains the link's target as well, so the check on roots cannot be what
    // refuses it.
    const ImageFileResolver everywhere(&index, std::nullopt, {QStringLiteral("/")});
    EXPECT_EQ(everywhere.accept(vault.path(QStringLiteral("zero.png"))), std::nullopt);
    EXPECT_EQ(everywhere.accept(vault.path(QStringLiteral("pipe.png"))), std::nullopt);
    // The counterpart: an ordinary file passes under the same root, so the two refusals above are
    // due to the kind of file.
    EXPECT_TRUE(everywhere.accept(vault.path(QStringLiteral("img/photo.png"))));
}

TEST_F(ImageFileResolverTest, TheSizeCapIsInclusive)
{
    QFile file(vault.path(QStringLiteral("cap.png")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Resizing sets the length without writing data, so a file of exactly the cap is cheap to
    // make.
    ASSERT_TRUE(file.resize(ImageFileResolver::maxFileSize));
    file.close();
    const std::optional<ImageFile> accepted = resolver().accept(vault.path(QStringLiteral("cap.png")));
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->bytes, ImageFileResolver::maxFileSize);
}

TEST_F(ImageFileResolverTest, LinksThatStayInsideAreFollowed)
{
    vault.link(QStringLiteral("alias.png"), vault.path(QStringLiteral("img/photo.png")));
    const std::optional<ImageFile> file = resolver().accept(vault.path(QStringLiteral("alias.png")));
    ASSERT_TRUE(file);
    // The result keeps the link's own URL, not its target's, while the size is the target's: the
    // five bytes of "image", not the length of the path stored in the link.
    EXPECT_EQ(file->url, fileUrl(vault.path(QStringLiteral("alias.png"))));
    EXPECT_EQ(file->bytes, 5);
}

TEST_F(ImageFileResolverTest, AFileOnlyResolvesUnderTheRootsGiven)
{
    const QString inTree = tree.path(QStringLiteral("pics/tree.webp"));
    EXPECT_TRUE(resolver().accept(inTree));
    // The index still maps tree.webp to the tree's file, so dropping that root must be enough to
    // refuse it, by path and by name.
    const ImageFileResolver vaultOnly(&index, std::nullopt, {vault.root()});
    EXPECT_EQ(vaultOnly.accept(inTree), std::nullopt);
    EXPECT_EQ(vaultOnly.resolveEmbed(QStringLiteral("tree.webp")), std::nullopt);
    const ImageFileResolver noRoots(&index, std::nullopt, {});
    EXPECT_EQ(noRoots.resolveImageURL(QStringLiteral("photo.png")), std::nullopt);
    // A default-built resolver has no roots, so even an absolute path to an existing image gives
    // nothing.
    EXPECT_EQ(ImageFileResolver().resolveImageURL(vault.path(QStringLiteral("img/photo.png"))), std::nullopt);
}

// The vault comes first and the trees follow in the order given. "trees/b" is dropped for being
// relative, and an empty vault URL adds no root, leaving an empty list.
TEST(ImageFileResolverRoots, TheVaultAndEveryAbsoluteTreeRoot)
{
    FileTreeConfig a;
    a.rootPath = QStringLiteral("/data/trees/a");
    FileTreeConfig relative;
    relative.rootPath = QStringLiteral("trees/b");
    const QStringList roots = ImageFileResolver::rootsFor(QUrl::fromLocalFile(QStringLiteral("/data/vault")),
                                                          {a, relative});
    EXPECT_EQ(roots, (QStringList{QStringLiteral("/data/vault"), QStringLiteral("/data/trees/a")}));
    EXPECT_EQ(ImageFileResolver::rootsFor(QUrl(), {}), QStringList());
}

} // namespace
