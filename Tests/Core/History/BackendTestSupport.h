#pragma once

// Helpers shared by the tests of the git history back end: storage folders,
// repositories built with the real git, and a way to wait for the migration.

#include "GitTestSupport.h"

#include "MirelNotesCore/History/GitNoteHistoryBackend.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "Support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace BackendTest {

using namespace GitTest;

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

inline QString head(const QString& repoFolder)
{
    return runGit(repoFolder, {QStringLiteral("rev-parse"), QStringLiteral("HEAD")}).trimmed();
}

inline int commitCount(const QString& repoFolder)
{
    return runGit(repoFolder, {QStringLiteral("rev-list"), QStringLiteral("--count"), QStringLiteral("HEAD")}).toInt();
}

// A repository made with plain git: `files` (path to text) committed once by `userName`.
inline void makeRepository(const QString& folder, const QMap<QString, QByteArray>& files,
                           const QString& userName = GitWorkspaceRepo::authorName)
{
    QDir().mkpath(folder);
    runGit(folder, {QStringLiteral("init"), QStringLiteral("--initial-branch=main")});
    runGit(folder, {QStringLiteral("config"), QStringLiteral("user.name"), userName});
    runGit(folder, {QStringLiteral("config"), QStringLiteral("user.email"), QStringLiteral("someone@example.invalid")});
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        writeBytes(folder + QLatin1Char('/') + it.key(), it.value());
    runGit(folder, {QStringLiteral("add"), QStringLiteral("-A")});
    runGit(folder, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("old")});
}

// A fake git that runs the real one after `before` (shell lines that may exit).
inline QString wrappedGit(const QString& folder, const QString& before)
{
    return writeFakeGit(folder, before + QStringLiteral("\nexec /usr/bin/git \"$@\""));
}

class Storage {
public:
    QString path() const { return root.filePath(QStringLiteral("history")); }
    QString file(const QString& relative) const { return path() + QLatin1Char('/') + relative; }
    QString scratch() const { return root.path(); }

    std::shared_ptr<GitNoteHistoryBackend> open(const std::optional<QSet<QString>>& known = std::nullopt,
                                                const QString& gitPath = realGit) const
    {
        return GitNoteHistoryBackend::create(path(), known, UserDefaults::standard(MirelTest::settings()), gitPath);
    }

private:
    QTemporaryDir root;
};

// Returns once no migration is pending: the call waits for the storage lock.
inline void waitForMigration(GitNoteHistoryBackend& backend)
{
    backend.ensureWorkspaceRepos({});
}

} // namespace BackendTest
