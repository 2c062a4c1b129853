/*
 * Registers and removes a desktop autostart entry in a temporary configuration folder and compares
 * the files on disk with what is expected. The first tests follow an entry through writing,
 * replacing and removal and pin down how the program path is quoted. The others put obstacles in
 * the way (a file, a folder, a link, missing permissions, ids with path parts) and check that the
 * call fails and leaves what was there unchanged.
 */
#include "MirelNotes/Platform/LoginItem.h"

#include "Support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets its own configuration folder.
class LoginItemTest : public ::testing::Test {
protected:
    QTemporaryDir config;

    void SetUp() override
    {
        ASSERT_TRUE(config.isValid());
        // Has to be set before a test asks for entryPath(), which is expected below this folder.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    }

    QString autostart() const { return config.path() + QStringLiteral("/autostart"); }

    // A file that cannot be opened gives an empty array, the same as an empty file, so tests that
    // care about existence ask QFile::exists().
    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

} // namespace

TEST_F(LoginItemTest, RegisterWritesAnAutostartEntryAndUnregisterRemovesIt)
{
    const LoginItem item(LoginItem::defaultApplicationId(), QStringLiteral("/opt/Mirel \"Notes\"/$bin"));
    EXPECT_EQ(item.entryPath(), autostart() + QStringLiteral("/dev.kmarlo.mirelnotes.desktop"));
    const LoginItem::Result registered = item.registerItem();
    ASSERT_TRUE(registered.ok) << registered.error.toStdString();
    const QByteArray entry = contents(item.entryPath());
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(entry.contains("\nType=Application\n"));
    // Two layers of escaping apply. Quoting the argument turns a quote into \" and a dollar sign
    // into \$; writing that as a string value doubles each backslash, so the file holds \\" and
    // \\$.
    EXPECT_TRUE(entry.contains("\nExec=\"/opt/Mirel \\\\\"Notes\\\\\"/\\\\$bin\"\n")) << entry.toStdString();

    // Registering again replaces the entry as a whole.
    ASSERT_TRUE(LoginItem(LoginItem::defaultApplicationId(), QStringLiteral("/usr/bin/mirel")).registerItem().ok);
    EXPECT_TRUE(contents(item.entryPath()).contains("\nExec=\"/usr/bin/mirel\"\n"));
    // Hidden files are counted too, so a temporary file left behind by the replacement would show
    // up.
    EXPECT_EQ(QDir(autostart()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    EXPECT_TRUE(item.unregisterItem().ok);
    EXPECT_FALSE(QFile::exists(item.entryPath()));
    EXPECT_TRUE(item.unregisterItem().ok); // nothing left to remove
}

// Each expected value is the text as it stands in the file. One backslash in the path becomes two
// by quoting and four by string escaping. A percent sign is doubled because a single one starts a
// field code, and a newline becomes a backslash followed by n, which keeps the value on one line.
TEST_F(LoginItemTest, ExecValueFollowsTheDesktopEntryQuoting)
{
    struct Case {
        QString path;
        QString exec;
    };
    const std::vector<Case> cases{
        {QStringLiteral("/usr/bin/mirel"), QStringLiteral("\"/usr/bin/mirel\"")},
        {QStringLiteral("/a b/c"), QStringLiteral("\"/a b/c\"")},
        {QStringLiteral("/a\\b"), QStringLiteral("\"/a\\\\\\\\b\"")},
        {QStringLiteral("/a`b"), QStringLiteral("\"/a\\\\`b\"")},
        {QStringLiteral("/100%/x"), QStringLiteral("\"/100%%/x\"")},
        {QStringLiteral("/a\nb"), QStringLiteral("\"/a\\nb\"")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoginItem::execValue(c.path), c.exec) << c.path.toStdString();
}

// With a plain file named autostart the folder cannot be created, so registering has to report an
// error and must not replace that file.
TEST_F(LoginItemTest, FileInPlaceOfTheFolderFailsWithAReason)
{
    writeFile(autostart(), "not a folder");
    const LoginItem item(LoginItem::defaultApplicationId(), QStringLiteral("/usr/bin/mirel"));
    const LoginItem::Result result = item.registerItem();
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_EQ(contents(autostart()), QByteArray("not a folder"));
}

TEST_F(LoginItemTest, FolderInPlaceOfTheEntryFailsBothWays)
{
    const LoginItem item(LoginItem::defaultApplicationId(), QStringLiteral("/usr/bin/mirel"));
    // Creates a folder at the path of the entry itself, along with the autostart folder above it.
    ASSERT_TRUE(QDir().mkpath(item.entryPath()));
    EXPECT_FALSE(item.registerItem().ok);
    const LoginItem::Result removal = item.unregisterItem();
    EXPECT_FALSE(removal.ok);
    EXPECT_FALSE(removal.error.isEmpty());
    EXPECT_TRUE(QFileInfo(item.entryPath()).isDir());
    EXPECT_EQ(QDir(autostart()).entryList(QDir::Files | QDir::Hidden).size(), 0); // no partial entry
}

TEST_F(LoginItemTest, ReadOnlyAutostartFolderFailsAndKeepsWhatIsThere)
{
    if (MirelTest::rerunUnprivileged()) // root writes into any folder
        return;
    const LoginItem item(LoginItem::defaultApplicationId(), QStringLiteral("/usr/bin/mirel"));
    ASSERT_TRUE(QDir().mkpath(autostart()));
    // The execute bit stays set so that entries can still be looked up; the entry is read through
    // the folder after the refused removal.
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    const QFileDevice::Permissions writable = readOnly | QFileDevice::WriteOwner;

    ASSERT_TRUE(QFile::setPermissions(autostart(), readOnly));
    // Some users and file systems ignore the permission bits. The folder is then made writable
    // again before the skip, and the refusals below are not tested.
    if (QFileInfo(autostart()).isWritable()) {
        QFile::setPermissions(autostart(), writable);
        GTEST_SKIP() << "permissions are not enforced for this user";
    }
    const LoginItem::Result refused = item.registerItem();
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.error.isEmpty());
    EXPECT_EQ(QDir(autostart()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 0);

    // An entry made while the folder was writable stays when it cannot be removed.
    ASSERT_TRUE(QFile::setPermissions(autostart(), writable));
    ASSERT_TRUE(item.registerItem().ok);
    const QByteArray entry = contents(item.entryPath());
    ASSERT_TRUE(QFile::setPermissions(autostart(), readOnly));
    const LoginItem::Result removal = item.unregisterItem();
    EXPECT_FALSE(removal.ok);
    EXPECT_FALSE(removal.error.isEmpty());
    EXPECT_EQ(contents(item.entryPath()), entry);
    // QTemporaryDir can delete the entry only if its folder is writable again.
    QFile::setPermissions(autostart(), writable);
}

TEST_F(LoginItemTest, NeverWritesOutsideTheAutostartFolder)
{
    const QString outside = config.path() + QStringLiteral("/outside.desktop");
    writeFile(outside, "keep");
    ASSERT_TRUE(QDir().mkpath(autostart()));
    const LoginItem linked(LoginItem::defaultApplicationId(), QStringLiteral("/usr/bin/mirel"));
    // On Unix this makes a symbolic link, so writing through the entry path would overwrite the
    // outside file.
    ASSERT_TRUE(QFile::link(outside, linked.entryPath()));
    EXPECT_FALSE(linked.registerItem().ok);
    EXPECT_EQ(contents(outside), QByteArray("keep"));

    // Joined to the folder, the first id would give autostart/../outside.desktop, which is the
    // very file made above. Ids with a slash and the empty id are refused for removal as well as
    // for registration.
    for (const QString& id : {QStringLiteral("../outside"), QStringLiteral("a/b"), QString()}) {
        const LoginItem escaping(id, QStringLiteral("/usr/bin/mirel"));
        EXPECT_FALSE(escaping.registerItem().ok) << id.toStdString();
        EXPECT_FALSE(escaping.unregisterItem().ok) << id.toStdString();
    }
    EXPECT_EQ(contents(outside), QByteArray("keep"));
}

// A bare program name fails before an entry appears on disk.
TEST_F(LoginItemTest, RelativeApplicationPathIsRefused)
{
    const LoginItem item(LoginItem::defaultApplicationId(), QStringLiteral("mirel"));
    EXPECT_FALSE(item.registerItem().ok);
    EXPECT_FALSE(QFile::exists(item.entryPath()));
}
