/*
 * Checks the steps that bring an image into a note's attachment folder: turning the folder setting
 * into a path, creating that folder, writing or copying a file under a free name, and building the
 * link and embed text. The tests work on real files and symbolic links below a temporary
 * directory, which is new for each test and starts with an empty Notes folder. Operations that can
 * fail return a PathResult, whose reason and fileName are checked as well as ok(). Many tests also
 * look at the disk afterwards, to show that nothing was replaced or left in the wrong place.
 */
#include "MirelNotes/Editor/Images/ImageAttachments.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace ImageAttachments;

class ImageAttachmentsTest : public ::testing::Test {
protected:
    // Expected paths are compared as plain strings, so the temporary directory's path is cleaned
    // first and joined with a single slash.
    QString path(const QString& relative) const { return QDir::cleanPath(dir.path()) + u'/' + relative; }
    QString noteFolder() const { return path(QStringLiteral("Notes")); }

    // Missing parent folders are made on the way and an existing file is overwritten, so a test
    // can lay out files such as "Camera/IMG_0001.jpg" in one call.
    void write(const QString& relative, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(path(relative)).path());
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QByteArray read(const QString& relative) const
    {
        QFile file(path(relative));
        // A file that can't be opened reads as empty, just like an empty file. Tests therefore
        // compare against contents that aren't empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void SetUp() override { QDir().mkpath(noteFolder()); }

    QTemporaryDir dir;
};

TEST_F(ImageAttachmentsTest, TheFolderSettingIsTrimmedOfSpacesAndTabsOnly)
{
    // A setting that is blank after trimming becomes "_img". The newline case sets this apart from
    // QString::trimmed(), which would turn "\nx" into "x", while here it must stay. Inner spaces,
    // as in "a b", are kept too.
    const std::vector<std::pair<QString, QString>> cases = {
        {QString(), QStringLiteral("_img")},
        {QStringLiteral("   "), QStringLiteral("_img")},
        {QStringLiteral("\t \t"), QStringLiteral("_img")},
        {QStringLiteral(" media\t"), QStringLiteral("media")},
        {QStringLiteral("a b"), QStringLiteral("a b")},
        {QStringLiteral("\nx"), QStringLiteral("\nx")},
    };
    for (const auto& [setting, expected] : cases)
        EXPECT_EQ(folderName(setting), expected) << setting.toStdString();
}

TEST_F(ImageAttachmentsTest, TheAttachmentFolderStaysInsideTheNotesFolder)
{
    QTemporaryDir outside;
    // "away" looks like a subfolder of Notes but leads to another directory. A comparison of path
    // text alone would accept it, so this case needs the link to be resolved.
    ASSERT_TRUE(QFile::link(outside.path(), path(QStringLiteral("Notes/away"))));
    const QString img = path(QStringLiteral("Notes/_img"));
    // A setting that leaves the note's folder falls back to "_img" and isn't an error. Dots are
    // judged by where they end up: "a/../b" resolves to Notes/b and is accepted, while
    // "../elsewhere" is not. "away/deeper" doesn't exist yet, but is still refused because of the
    // link above it.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral(""), img},
        {QStringLiteral(" \t"), img},
        {QStringLiteral("media"), path(QStringLiteral("Notes/media"))},
        {QStringLiteral("a/b/c"), path(QStringLiteral("Notes/a/b/c"))},
        {QStringLiteral("a/../b"), path(QStringLiteral("Notes/b"))},
        {QStringLiteral(".."), img},
        {QStringLiteral("../elsewhere"), img},
        {QStringLiteral("/"), img},
        {QStringLiteral("/tmp/pictures"), img},
        {QStringLiteral("away"), img},
        {QStringLiteral("away/deeper"), img},
    };
    for (const auto& [setting, expected] : cases)
        EXPECT_EQ(attachmentFolderPath(noteFolder(), setting).value_or(QStringLiteral("none")), expected)
            << setting.toStdString();
}

TEST_F(ImageAttachmentsTest, EnsuringTheFolderMakesItsParentsOrSaysWhyNot)
{
    // Neither "media" nor "2024" exists yet, so both levels have to be created.
    const PathResult nested = ensureAttachmentFolder(noteFolder(), QStringLiteral("media/2024"));
    ASSERT_TRUE(nested.ok()) << nested.reason.toStdString();
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("Notes/media/2024"))).isDir());

    // A plain file now holds the default folder's name, so the empty setting leads to a folder
    // that can't be made. The result names "_img" as the culprit.
    write(QStringLiteral("Notes/_img"), "a file where the folder should be");
    const PathResult blocked = ensureAttachmentFolder(noteFolder(), QString());
    EXPECT_FALSE(blocked.ok());
    EXPECT_EQ(blocked.fileName, QStringLiteral("_img"));
    EXPECT_FALSE(blocked.reason.isEmpty());

    // "_img" itself leading out leaves no folder at all.
    QTemporaryDir outside;
    const QString other = path(QStringLiteral("Other"));
    QDir().mkpath(other);
    // The setting ".." is refused first, and the fallback "_img" is then refused as well, because
    // this link takes it outside. A second folder is used since Notes/_img is already a file.
    ASSERT_TRUE(QFile::link(outside.path(), other + QStringLiteral("/_img")));
    const PathResult out = ensureAttachmentFolder(other, QStringLiteral(".."));
    EXPECT_FALSE(out.ok());
    EXPECT_TRUE(QDir(outside.path()).isEmpty()) << "nothing was made outside";
}

TEST_F(ImageAttachmentsTest, LinkPathsAreRelativeBelowTheNoteFolderElseBareNames)
{
    const QString folder = noteFolder();
    // The "Notes2/a.png" case begins with the same letters as the Notes folder but isn't below it,
    // so a bare prefix test would give a wrong link. Dot segments and a trailing slash on the note
    // folder must not change the result. With no note folder there is nothing to be relative to,
    // and the file name alone is used.
    const std::vector<std::tuple<std::optional<QString>, QString, QString>> cases = {
        {folder, folder + QStringLiteral("/_img/a.png"), QStringLiteral("_img/a.png")},
        {folder, folder + QStringLiteral("/./_img/../_img/b c.png"), QStringLiteral("_img/b c.png")},
        {folder + u'/', folder + QStringLiteral("/x.png"), QStringLiteral("x.png")},
        {folder, path(QStringLiteral("Elsewhere/a.png")), QStringLiteral("a.png")},
        {folder, folder + QStringLiteral("2/a.png"), QStringLiteral("a.png")},
        {std::nullopt, folder + QStringLiteral("/_img/a.png"), QStringLiteral("a.png")},
    };
    for (const auto& [note, file, expected] : cases)
        EXPECT_EQ(linkPath(note, file), expected) << file.toStdString();
}

TEST_F(ImageAttachmentsTest, EmbedsAreJoinedByTheDropModesSeparator)
{
    // The mode decides only what stands between embeds: a space, one line break or two. A single
    // line break ends the text in each mode, so one image with doubleLineBreak still gets just
    // one.
    const QStringList paths = {QStringLiteral("_img/a.png"), QStringLiteral("b.gif"), QStringLiteral("c.jpg")};
    EXPECT_EQ(embeds(paths, MultiImageDropMode::sameLine),
              QStringLiteral("![[_img/a.png|400]] ![[b.gif|400]] ![[c.jpg|400]]\n"));
    EXPECT_EQ(embeds(paths, MultiImageDropMode::singleLineBreak),
              QStringLiteral("![[_img/a.png|400]]\n![[b.gif|400]]\n![[c.jpg|400]]\n"));
    EXPECT_EQ(embeds(paths, MultiImageDropMode::doubleLineBreak),
              QStringLiteral("![[_img/a.png|400]]\n\n![[b.gif|400]]\n\n![[c.jpg|400]]\n"));
    EXPECT_EQ(embeds({QStringLiteral("one.png")}, MultiImageDropMode::doubleLineBreak),
              QStringLiteral("![[one.png|400]]\n"));
}

TEST_F(ImageAttachmentsTest, PastedNamesAndTheirFreeNameSequence)
{
    // The name takes the first eight hex digits of the UUID in lower case, so a fixed UUID gives a
    // fixed name. Without an argument the digits vary from call to call, as the checks below
    // expect.
    EXPECT_EQ(pastedImageName(QUuid(QStringLiteral("{ABCDEF12-3456-7890-ABCD-EF1234567890}"))),
              QStringLiteral("screenshot-abcdef12.png"));
    static const QRegularExpression shape(QStringLiteral("^screenshot-[0-9a-f]{8}\\.png$"));
    EXPECT_TRUE(shape.match(pastedImageName()).hasMatch()) << pastedImageName().toStdString();
    EXPECT_NE(pastedImageName(), pastedImageName());

    // Number 1 leaves the name alone, so the sequence runs "shot.png", "shot-2.png" and so on. The
    // number goes before the last dot only, giving "a.b-3.tiff". A dot at the very start doesn't
    // begin an extension, so ".hidden" gets its number at the end.
    const std::vector<std::tuple<QString, int, QString>> cases = {
        {QStringLiteral("shot.png"), 1, QStringLiteral("shot.png")},
        {QStringLiteral("shot.png"), 2, QStringLiteral("shot-2.png")},
        {QStringLiteral("shot.png"), 13, QStringLiteral("shot-13.png")},
        {QStringLiteral("a.b.tiff"), 3, QStringLiteral("a.b-3.tiff")},
        {QStringLiteral("noext"), 2, QStringLiteral("noext-2")},
        {QStringLiteral(".hidden"), 2, QStringLiteral(".hidden-2")},
    };
    for (const auto& [name, n, expected] : cases)
        EXPECT_EQ(numberedName(name, n), expected);
}

TEST_F(ImageAttachmentsTest, NewFilesTakeTheNextFreeNameAndNeverReplaceOne)
{
    const QString folder = path(QStringLiteral("Notes/_img"));
    QDir().mkpath(folder);
    const PathResult first = writeNewFile(folder, QStringLiteral("s.png"), "one");
    const PathResult second = writeNewFile(folder, QStringLiteral("s.png"), "two");
    // The link's target doesn't exist, so QFileInfo::exists() would call "s-3.png" free. Writing
    // through the link would then create "nowhere" outside the folder, which the last check on
    // that path rules out.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("nowhere")), folder + QStringLiteral("/s-3.png")));
    const PathResult fourth = writeNewFile(folder, QStringLiteral("s.png"), "four");
    ASSERT_TRUE(first.ok() && second.ok() && fourth.ok());
    EXPECT_EQ(first.path, folder + QStringLiteral("/s.png"));
    EXPECT_EQ(second.path, folder + QStringLiteral("/s-2.png"));
    EXPECT_EQ(fourth.path, folder + QStringLiteral("/s-4.png")) << "a dangling link counts as taken";
    EXPECT_EQ(read(QStringLiteral("Notes/_img/s.png")), "one");
    EXPECT_EQ(read(QStringLiteral("Notes/_img/s-2.png")), "two");
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("nowhere"))));

    // Writing doesn't create the folder; that is left to ensureAttachmentFolder(). The failure
    // carries the requested name.
    const PathResult missing = writeNewFile(path(QStringLiteral("no/such/folder")), QStringLiteral("s.png"), "x");
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(missing.fileName, QStringLiteral("s.png"));
}

// Only one plain, visible name component becomes a file, inside the folder.
TEST_F(ImageAttachmentsTest, ANameThatIsNoPlainFileNameIsRefused)
{
    const QString folder = path(QStringLiteral("Notes/_img"));
    QDir().mkpath(folder);
    // The list covers climbing out, an absolute path, the two dot names, an empty name, an
    // embedded null character, a subfolder and a hidden file. The null is added as a QChar because
    // C file calls would end the name there. "sub/x.png" is refused although it would stay inside
    // the folder.
    const QStringList refused{QStringLiteral("../evil.png"), QStringLiteral("../../x.png"), path(QStringLiteral("abs.png")),
                              QStringLiteral(".."), QStringLiteral("."), QString(),
                              QStringLiteral("a") + QChar(0) + QStringLiteral("b.png"), QStringLiteral("sub/x.png"),
                              QStringLiteral(".hidden.png")};
    for (const QString& name : refused) {
        const PathResult result = writeNewFile(folder, name, "bytes");
        EXPECT_FALSE(result.ok()) << name.toStdString();
        EXPECT_FALSE(result.reason.isEmpty()) << name.toStdString();
    }
    // Each level is listed because the names would land in different places: "../evil.png" in
    // Notes, "../../x.png" and "abs.png" at the top. The Hidden filter is needed to notice
    // ".hidden.png".
    EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_EQ(QDir(path(QStringLiteral("Notes"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("_img")});
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Notes")});
    // An ordinary name still works in the same folder, so the refusals above come from the names
    // and not from the folder.
    EXPECT_TRUE(writeNewFile(folder, QStringLiteral("ok.png"), "fine").ok());
    EXPECT_EQ(read(QStringLiteral("Notes/_img/ok.png")), "fine");
}

TEST_F(ImageAttachmentsTest, ADroppedImageIsReusedOnlyWhenItIsTheSameImage)
{
    const QString folder = path(QStringLiteral("Notes/_img"));
    // The three files share one name, and both contents are nine bytes long. Neither name nor size
    // can tell the photos apart, so only comparing the bytes gives the right answer.
    write(QStringLiteral("Notes/_img/IMG_0001.jpg"), "old photo");
    write(QStringLiteral("Camera/IMG_0001.jpg"), "new photo");
    write(QStringLiteral("Copy/IMG_0001.jpg"), "old photo");

    // The file itself, and a file of identical bytes, are the existing one.
    EXPECT_EQ(copyIntoFolder(folder + QStringLiteral("/IMG_0001.jpg"), folder).path,
              folder + QStringLiteral("/IMG_0001.jpg"));
    // The source lies in another folder, yet the existing path is returned and no second copy is
    // made. The "-2" name expected further down depends on this, as a copy here would already have
    // taken it.
    EXPECT_EQ(copyIntoFolder(path(QStringLiteral("Copy/IMG_0001.jpg")), folder).path,
              folder + QStringLiteral("/IMG_0001.jpg"));
    // A different image of the same name is copied beside it.
    const PathResult copied = copyIntoFolder(path(QStringLiteral("Camera/IMG_0001.jpg")), folder);
    ASSERT_TRUE(copied.ok());
    // "IMG_0001.jpg" is taken by different bytes, so the copy gets the next number, as in
    // writeNewFile(). The two reads below show that the old photo kept its contents.
    EXPECT_EQ(copied.path, folder + QStringLiteral("/IMG_0001-2.jpg"));
    EXPECT_EQ(read(QStringLiteral("Notes/_img/IMG_0001-2.jpg")), "new photo");
    EXPECT_EQ(read(QStringLiteral("Notes/_img/IMG_0001.jpg")), "old photo");
    // A new name is copied as it is.
    write(QStringLiteral("Camera/fresh.png"), "fresh");
    EXPECT_EQ(copyIntoFolder(path(QStringLiteral("Camera/fresh.png")), folder).path,
              folder + QStringLiteral("/fresh.png"));

    // The comparison is also checked directly, on the same pairs that decided between reuse and
    // copy above.
    EXPECT_TRUE(isSameImage(path(QStringLiteral("Copy/IMG_0001.jpg")), folder + QStringLiteral("/IMG_0001.jpg")));
    EXPECT_FALSE(isSameImage(path(QStringLiteral("Camera/IMG_0001.jpg")), folder + QStringLiteral("/IMG_0001.jpg")));
}

TEST_F(ImageAttachmentsTest, AMissingOrUnreadableSourceFailsWithItsName)
{
    const QString folder = path(QStringLiteral("Notes/_img"));
    QDir().mkpath(folder);
    const PathResult missing = copyIntoFolder(path(QStringLiteral("gone.png")), folder);
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(missing.fileName, QStringLiteral("gone.png"));
    // A directory with an image's name does exist, so a check for existence alone would let it
    // through, but it has no bytes to copy.
    QDir().mkpath(path(QStringLiteral("folder.png")));
    EXPECT_FALSE(copyIntoFolder(path(QStringLiteral("folder.png")), folder).ok());
    // Neither failure may leave an empty or partial file behind in the attachment folder.
    EXPECT_TRUE(QDir(folder).isEmpty());
}

} // namespace
