/*
 * Checks copyItem and isWithinItem of FolderCopy on real files in a temporary folder. The fixture
 * builds a fresh tree before each test, with hidden, executable and empty entries and with links
 * that lead up, across and in from outside the vault. The copy tests turn trees into lines of text
 * with describe and compare them: source against copy where copying works, or the whole vault
 * before and after where it is refused. Paths in those lines are relative to the described item,
 * so trees in different places can compare equal.
 */
#include "MirelNotesCore/Notes/FolderCopy.h"

#include "Core/Platform/FileTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using FileTestSupport::show;
using FileTestSupport::write;

using Status = FolderCopy::Result::Status;

QByteArray linkText(const QString& path)
{
    QByteArray text(4096, '\0');
    // readlink adds no terminator and returns the number of bytes written, so the buffer is cut to
    // that length. It reads the link's own text, which keeps a relative link relative.
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), text.data(), size_t(text.size()));
    return length < 0 ? QByteArray() : text.left(length);
}

// One line per entry beneath `path` (the item itself first): its path relative
// to the item, its kind, and its content, link text or permission bits.
QStringList describe(const QString& path)
{
    QStringList lines;
    // The empty path stands for the item itself. Sorted names are pushed and then taken from the
    // back, so siblings come out in reverse name order, the same for equal trees.
    std::vector<QString> pending{QString()};
    while (!pending.empty()) {
        const QString relative = pending.back();
        pending.pop_back();
        const QFileInfo info(relative.isEmpty() ? path : path + QLatin1Char('/') + relative);
        // Links must be tested first: isDir and isFile look at what a link leads to, so sub/loop
        // would otherwise be walked as a folder without end.
        if (info.isSymLink()) {
            lines << relative + QStringLiteral(" link ") + QString::fromUtf8(linkText(info.filePath()));
        } else if (info.isDir()) {
            lines << relative + QStringLiteral(" folder");
            for (const QString& name : QDir(info.filePath()).entryList(
                     QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
                pending.push_back(relative.isEmpty() ? name : relative + QLatin1Char('/') + name);
        } else if (!info.isFile()) {
            lines << relative + QStringLiteral(" other"); // never opened: a pipe would block
        } else {
            // The content is appended after arg has run, so a percent sign in a file is not taken
            // for a placeholder.
            lines << relative + QStringLiteral(" file %1 ").arg(int(info.permissions()), 0, 16)
                         + QString::fromUtf8(FileTestSupport::read(info.filePath()));
        }
    }
    return lines;
}

// Each test gets its own instance and so its own tree; the QTemporaryDir member removes it when
// the test ends. A fatal failure in SetUp keeps the test body from running on a half-built tree.
class FolderCopyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        vault = dir.path() + QStringLiteral("/vault");
        project = vault + QStringLiteral("/Project");
        target = vault + QStringLiteral("/Other");
        // Nothing creates the vault or Project beforehand, so this relies on write making missing
        // parent folders.
        write(project + QStringLiteral("/note.md"), "# Note\n");
        write(project + QStringLiteral("/.hidden"), "hidden");
        write(project + QStringLiteral("/sub/deep.md"), "deep");
        write(project + QStringLiteral("/run.sh"), "#!/bin/sh\n");
        ASSERT_TRUE(QFile::setPermissions(project + QStringLiteral("/run.sh"),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        ASSERT_TRUE(QDir().mkpath(project + QStringLiteral("/empty")));
        ASSERT_TRUE(QDir().mkpath(target));
        // A relative link, and a link back up to the folder itself, which a
        // copy that followed links would walk forever.
        ASSERT_EQ(::symlink("note.md", QFile::encodeName(project + QStringLiteral("/shortcut.md")).constData()), 0);
        ASSERT_EQ(::symlink("..", QFile::encodeName(project + QStringLiteral("/sub/loop")).constData()), 0);
        // ToSub and ProjectLink give Project and its subfolder second paths that do not begin with
        // the text of the project path. VaultLink does the same for the whole vault and lies
        // outside it, so describe(vault) does not list it.
        ASSERT_TRUE(QFile::link(project + QStringLiteral("/sub"), vault + QStringLiteral("/ToSub")));
        ASSERT_TRUE(QFile::link(project, vault + QStringLiteral("/ProjectLink")));
        ASSERT_TRUE(QFile::link(vault, dir.path() + QStringLiteral("/VaultLink")));
        // Shares its first characters with Project, so a bare text prefix test would wrongly take
        // it for a folder within.
        ASSERT_TRUE(QDir().mkpath(vault + QStringLiteral("/Project-old")));
    }

    QTemporaryDir dir;
    QString vault;
    QString project;
    QString target;
};

TEST_F(FolderCopyTest, CopiesEachKindOfItemAsItIs)
{
    const QStringList projectBefore = describe(project);
    // Copies stay in the target from one round to the next, so the last parts of these names must
    // differ: a taken target makes copyItem fail.
    for (const QString& name : {QStringLiteral("Project"), QStringLiteral("Project/note.md"),
                                QStringLiteral("Project/run.sh"), QStringLiteral("ProjectLink"),
                                QStringLiteral("Project/empty")}) {
        const QString source = vault + QLatin1Char('/') + name;
        const QString copy = target + QLatin1Char('/') + QFileInfo(name).fileName();
        const FolderCopy::Result result = FolderCopy::copyItem(source, copy);
        EXPECT_EQ(result.status, Status::copied) << show(name);
        EXPECT_TRUE(result.failures.isEmpty()) << show(name);
        EXPECT_EQ(describe(copy), describe(source)) << show(name);
    }
    EXPECT_EQ(describe(project), projectBefore);
    EXPECT_TRUE(QFileInfo(target + QStringLiteral("/ProjectLink")).isSymLink());
    // The link text is copied unchanged, so in the copy it leads to the copied Project and not
    // back to the source.
    EXPECT_EQ(linkText(target + QStringLiteral("/Project/sub/loop")), "..");
}

TEST_F(FolderCopyTest, RefusesTargetsWithinTheItem)
{
    const QStringList before = describe(vault);
    // The last two targets only prove to be within the item once links are resolved: ToSub/Project
    // means Project/sub/Project, and ProjectLink/Project means Project/Project.
    for (const QString& copy : {project + QStringLiteral("/Project"), project + QStringLiteral("/sub/Project"),
                                vault + QStringLiteral("/ToSub/Project"),
                                vault + QStringLiteral("/ProjectLink/Project")}) {
        const FolderCopy::Result result = FolderCopy::copyItem(project, copy);
        EXPECT_EQ(result.status, Status::failed) << show(copy);
        // Must be fatal, since first() on an empty list is invalid.
        ASSERT_EQ(result.failures.size(), 1);
        EXPECT_EQ(result.failures.first().path, project);
    }
    EXPECT_EQ(describe(vault), before);
}

TEST_F(FolderCopyTest, NeverReplacesATakenTarget)
{
    write(target + QStringLiteral("/note.md"), "mine");
    // A link to a missing file still takes the name, though QFileInfo::exists would say false for
    // it.
    ASSERT_TRUE(QFile::link(vault + QStringLiteral("/missing"), target + QStringLiteral("/sub")));
    // In turn: a taken file, a name taken by the dangling link, an item copied onto itself, and a
    // source that does not exist.
    const std::vector<std::pair<QString, QString>> rows{
        {project + QStringLiteral("/note.md"), target + QStringLiteral("/note.md")},
        {project + QStringLiteral("/sub"), target + QStringLiteral("/sub")},
        {project, project},
        {vault + QStringLiteral("/absent.md"), target + QStringLiteral("/absent.md")},
    };
    const QStringList before = describe(vault);
    for (const auto& [source, copy] : rows) {
        const FolderCopy::Result result = FolderCopy::copyItem(source, copy);
        EXPECT_EQ(result.status, Status::failed) << show(source);
        EXPECT_EQ(result.failures.size(), 1);
    }
    EXPECT_EQ(describe(vault), before);
}

TEST_F(FolderCopyTest, ReportsEntriesItCannotCopyAndCopiesTheRest)
{
    const QString pipe = project + QStringLiteral("/sub/pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString copy = target + QStringLiteral("/Project");
    const FolderCopy::Result result = FolderCopy::copyItem(project, copy);
    EXPECT_EQ(result.status, Status::incomplete);
    ASSERT_EQ(result.failures.size(), 1);
    EXPECT_EQ(result.failures.first().path, pipe);
    EXPECT_FALSE(QFileInfo(copy + QStringLiteral("/sub/pipe")).exists());
    QStringList expected = describe(project);
    // The source lists the pipe as "sub/pipe other". The space ending the prefix limits the match
    // to that exact path, and the other lines keep their order, so they must equal the copy's.
    expected.removeIf([](const QString& line) { return line.startsWith(QStringLiteral("sub/pipe ")); });
    EXPECT_EQ(describe(copy), expected);
}

TEST_F(FolderCopyTest, WithinItemComparesResolvedPaths)
{
    struct Row {
        QString item;
        QString folder;
        bool within;
    };
    const QString linkedVault = dir.path() + QStringLiteral("/VaultLink");
    // The item itself counts as within, a folder need not exist yet, and links in the parent path
    // of either side are resolved. Only a link that is the item's last part stays a link.
    const std::vector<Row> rows{
        {project, project, true},
        {project, project + QStringLiteral("/sub"), true},
        {project, project + QStringLiteral("/sub/not-yet"), true},
        {project, vault + QStringLiteral("/ToSub"), true},
        {linkedVault + QStringLiteral("/Project"), project + QStringLiteral("/sub"), true},
        {project, linkedVault + QStringLiteral("/Project/sub"), true},
        {project + QStringLiteral("/"), project + QStringLiteral("/sub/"), true},
        {project, vault, false},
        {project, vault + QStringLiteral("/Project-old"), false},
        {project, target, false},
        {vault + QStringLiteral("/ProjectLink"), project, false}, // a link is copied as a link
        {project + QStringLiteral("/sub"), project, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(FolderCopy::isWithinItem(row.item, row.folder), row.within)
            << show(row.item) << " / " << show(row.folder);
}

} // namespace
