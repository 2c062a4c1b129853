#include "MirelNotesCore/Notes/VaultWalker.h"

#include "Support/TempVault.h"

#include <QHash>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <optional>

namespace {

// Counts how often each of some folders is opened (to be listed), by
// inotify's open events on the folders themselves.
class FolderOpens {
public:
    explicit FolderOpens(const QStringList& folders)
        : m_descriptor(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        for (const QString& folder : folders)
            m_folders.insert(inotify_add_watch(m_descriptor, QFile::encodeName(folder).constData(), IN_OPEN), folder);
    }
    ~FolderOpens() { ::close(m_descriptor); }
    FolderOpens(const FolderOpens&) = delete;
    FolderOpens& operator=(const FolderOpens&) = delete;

    // Each folder's opens since the last call.
    QHash<QString, int> read()
    {
        QHash<QString, int> counts;
        for (const QString& folder : std::as_const(m_folders))
            counts.insert(folder, 0);
        alignas(inotify_event) char buffer[4096];
        for (ssize_t size = ::read(m_descriptor, buffer, sizeof buffer); size > 0;
             size = ::read(m_descriptor, buffer, sizeof buffer)) {
            for (ssize_t at = 0; at < size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len == 0 && m_folders.contains(event->wd)) // the folder itself, not an entry in it
                    ++counts[m_folders.value(event->wd)];
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return counts;
    }

private:
    int m_descriptor;
    QHash<int, QString> m_folders;
};

// The walk of the vault clears the staged files of saves killed half way as
// it lists each folder (not by listing every folder again), and only those
// older than this process: a younger one belongs to a save still running.
TEST(VaultWalker, AWalkListsEachFolderOnceAndRemovesOnlyStaleSaveLeftovers)
{
    TempVault vault;
    const int afterStart = int(QDateTime::currentSecsSinceEpoch() - TempVault::at(0).toSecsSinceEpoch()) + 60;
    vault.file(QStringLiteral("a/b/Note.md"));
    vault.file(QStringLiteral(".Top.md.mirel-save-Ab12Cd"));
    vault.file(QStringLiteral("a/b/.Deep.md.mirel-save-Cd34Ef"));
    vault.file(QStringLiteral("a/.Fresh.md.mirel-save-Ef56Gh"), afterStart);
    FolderOpens opens({vault.root(), vault.path(QStringLiteral("a")), vault.path(QStringLiteral("a/b"))});
    opens.read();

    std::optional<VaultWalker::Walk> walked;
    VaultWalker walker([&walked](VaultWalker::Walk& walk) { walked = std::move(walk); });
    walker.walk(vault.root(), std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&walked] { return walked.has_value(); }, 10'000));

    ASSERT_TRUE(walked->vault);
    EXPECT_FALSE(QFile::exists(vault.path(QStringLiteral(".Top.md.mirel-save-Ab12Cd"))));
    EXPECT_FALSE(QFile::exists(vault.path(QStringLiteral("a/b/.Deep.md.mirel-save-Cd34Ef"))));
    EXPECT_TRUE(QFile::exists(vault.path(QStringLiteral("a/.Fresh.md.mirel-save-Ef56Gh"))));
    EXPECT_TRUE(QFile::exists(vault.path(QStringLiteral("a/b/Note.md"))));
    const QHash<QString, int> counts = opens.read();
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << "listings of " << it.key().toStdString();
}

} // namespace
