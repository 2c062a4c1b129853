#include "MirelNotes/Platform/FileRevealer.h"

#include "Support/App/RecordingRevealer.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A file that exists, for the reveals that ask the file manager.
QUrl existingFile(const QTemporaryDir& dir, const QString& name)
{
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    return QUrl::fromLocalFile(file.fileName());
}

TEST(FileRevealerTest, FilesAreSelectedAndFoldersOpened)
{
    const QUrl note = QUrl::fromLocalFile(QStringLiteral("/home/me/Notes/a b#1.md"));
    const QUrl folder = QUrl::fromLocalFile(QStringLiteral("/home/me/Notes/Sub"));
    EXPECT_EQ(FileRevealer::request(note, FileRevealer::Target::item),
              (FileRevealer::BusRequest{QStringLiteral("ShowItems"), {QStringLiteral("file:///home/me/Notes/a%20b%231.md")}}));
    EXPECT_EQ(FileRevealer::request(folder, FileRevealer::Target::folder),
              (FileRevealer::BusRequest{QStringLiteral("ShowFolders"), {QStringLiteral("file:///home/me/Notes/Sub")}}));

    QTemporaryDir dir;
    const QUrl existing = existingFile(dir, QStringLiteral("a b#1.md"));
    RecordingRevealer answered(true);
    answered.revealer.showItem(existing);
    answered.revealer.showFolder(folder);
    ASSERT_EQ(answered.requests.size(), 2);
    EXPECT_EQ(answered.requests[0], FileRevealer::request(existing, FileRevealer::Target::item));
    EXPECT_EQ(answered.requests[1].method, QStringLiteral("ShowFolders"));
    EXPECT_TRUE(answered.opened.isEmpty());
}

TEST(FileRevealerTest, WithoutAFileManagerTheFolderOpens)
{
    QTemporaryDir dir;
    RecordingRevealer silent(false);
    silent.revealer.showItem(existingFile(dir, QStringLiteral("a.md")));
    silent.revealer.showFolder(QUrl::fromLocalFile(QStringLiteral("/home/me/Notes/Sub")));
    EXPECT_EQ(silent.requests.size(), 2);
    EXPECT_EQ(silent.opened, (QList<QUrl>{QUrl::fromLocalFile(QDir(dir.path()).absolutePath()),
                                          QUrl::fromLocalFile(QStringLiteral("/home/me/Notes/Sub"))}));
}

TEST(FileRevealerTest, AFileThatIsGoneOpensItsFolderWithoutAskingTheFileManager)
{
    QTemporaryDir dir;
    const QUrl gone = QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone.md")));
    RecordingRevealer answered(true);
    answered.revealer.showItem(gone);
    EXPECT_TRUE(answered.requests.isEmpty());
    EXPECT_EQ(answered.opened, QList<QUrl>{QUrl::fromLocalFile(QDir(dir.path()).absolutePath())});
}

TEST(FileRevealerTest, OnlyLocalFilesAreShown)
{
    RecordingRevealer recorder(false);
    recorder.revealer.showItem(QUrl(QStringLiteral("https://example.com/a.md")));
    recorder.revealer.showFolder(QUrl());
    EXPECT_TRUE(recorder.requests.isEmpty());
    EXPECT_TRUE(recorder.opened.isEmpty());
}

// No session bus answers at this address: the request reports no answer.
TEST(FileRevealerTest, TheSessionBusCallReportsWhenNoBusAnswers)
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/mirel-test-bus");
    if (QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "a session bus was connected before the address was changed";
    std::optional<bool> answered;
    FileRevealer::sessionBusCall()(FileRevealer::request(QUrl::fromLocalFile(QStringLiteral("/tmp")),
                                                         FileRevealer::Target::folder),
                                   [&answered](bool value) { answered = value; });
    ASSERT_TRUE(answered.has_value());
    EXPECT_FALSE(*answered);
}

} // namespace
