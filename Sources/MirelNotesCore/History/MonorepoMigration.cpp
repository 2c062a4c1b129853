#include "MonorepoMigration.h"

#include "GitEnvironment.h"
#include "GitProbe.h"
#include "HistoryLayout.h"
#include "StrictUtf8.h"

#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/PathGuard.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString gitCategory = QStringLiteral("git");
constexpr double commandTimeout = 10;

const QString workspacesPrefix = HistoryLayout::workspacesFolder + QLatin1Char('/');
const QString orphansPrefix = HistoryLayout::orphansFolder + QLatin1Char('/');

// The paths of "ls-files -z" output, exactly as tracked (no quoting, no trimming).
QList<QByteArray> trackedPaths(QByteArrayView output)
{
    QList<QByteArray> paths;
    for (const QByteArray& path : output.toByteArray().split('\0')) {
        if (!path.isEmpty())
            paths.append(path);
    }
    return paths;
}

bool hasGitFolder(const QString& folder)
{
    return QFileInfo::exists(folder + QLatin1Char('/') + HistoryLayout::gitFolder);
}

} // namespace

LegacyListing LegacyListing::parse(QByteArrayView lsFilesOutput)
{
    LegacyListing listing;
    for (const QByteArray& bytes : trackedPaths(lsFilesOutput)) {
        const std::optional<QString> path = decodeStrictUtf8(bytes);
        if (!path) {
            listing.refused.append(QString::fromUtf8(bytes));
            continue;
        }
        if (!path->startsWith(workspacesPrefix))
            continue;
        const qsizetype slugEnd = path->indexOf(QLatin1Char('/'), workspacesPrefix.size());
        if (slugEnd < 0) {
            ++listing.skipped;
            continue;
        }
        const QString slug = path->mid(workspacesPrefix.size(), slugEnd - workspacesPrefix.size());
        if (!HistoryLayout::isAcceptableSlug(slug)) {
            listing.refused.append(*path);
            continue;
        }
        auto workspace = std::find_if(listing.workspaces.begin(), listing.workspaces.end(),
                                      [&](const Workspace& entry) { return entry.slug == slug; });
        if (workspace == listing.workspaces.end())
            workspace = listing.workspaces.insert(listing.workspaces.end(), Workspace{slug, {}});
        workspace->paths.append(*path);
    }
    return listing;
}

MonorepoMigration::MonorepoMigration(const QString& storage, const QString& gitProgram)
    : storagePath(storage)
    , stagingPath(storage + QLatin1Char('/') + HistoryLayout::stagingFolder)
    , gitPath(gitProgram)
    , oldRepo(QStringLiteral("_monorepo"), storage, gitProgram, GitEnvironment::gitEnv())
{
}

bool MonorepoMigration::isOwnLegacyRepository(const QString& storagePath, const QString& gitPath)
{
    if (!hasGitFolder(storagePath))
        return false;
    const GitCommandResult name = GitProbe::run(gitPath, storagePath, {QStringLiteral("config"), QStringLiteral("user.name")},
                                                commandTimeout);
    if (name.exitStatus != 0 || name.output.trimmed() != GitWorkspaceRepo::authorName.toUtf8())
        return false;
    const GitCommandResult files = GitProbe::run(gitPath, storagePath, {QStringLiteral("ls-files"), QStringLiteral("-z")},
                                                 commandTimeout);
    if (files.exitStatus != 0)
        return false;
    const QList<QByteArray> paths = trackedPaths(files.output);
    return !paths.isEmpty() && std::all_of(paths.begin(), paths.end(), [](const QByteArray& path) {
        return path.startsWith(workspacesPrefix.toUtf8()) || path.startsWith(orphansPrefix.toUtf8());
    });
}

MonorepoMigration::Outcome MonorepoMigration::run()
{
    const GitCommandResult listed = oldRepo.run({QStringLiteral("ls-files"), QStringLiteral("-z"), QStringLiteral("--"),
                                                 workspacesPrefix},
                                                commandTimeout);
    if (listed.exitStatus != 0) {
        AppLogger::log(QStringLiteral("migration: cannot list the old repository \u2014 kept for the next start"),
                       gitCategory, LogEntry::Level::warning);
        return {};
    }
    const LegacyListing listing = LegacyListing::parse(listed.output);
    bool complete = listing.refused.isEmpty();
    for (const QString& path : listing.refused)
        AppLogger::log(QStringLiteral("migration: cannot carry over %1").arg(path),
                       gitCategory, LogEntry::Level::warning);

    QDir().mkpath(stagingPath);
    QStringList staged;
    QStringList created;
    for (const LegacyListing::Workspace& workspace : listing.workspaces) {
        std::optional<Target> target = targetFor(workspace.slug);
        if (!target) {
            AppLogger::log(QStringLiteral("migration: refused slug %1").arg(workspace.slug),
                           gitCategory, LogEntry::Level::warning);
            complete = false;
            continue;
        }
        const QString prefix = workspacesPrefix + workspace.slug + QLatin1Char('/');
        for (const QString& path : workspace.paths)
            complete = carryOver(*target->repo, target->adopted, path, path.mid(prefix.size())) && complete;
        (target->adopted ? created : staged).append(workspace.slug);
        AppLogger::log(QStringLiteral("migration: %1 (%2 files)").arg(workspace.slug).arg(workspace.paths.size()),
                       gitCategory, LogEntry::Level::info);
    }

    QDir().mkpath(storagePath + QLatin1Char('/') + HistoryLayout::workspacesFolder);
    for (const QString& slug : staged) {
        if (moveIntoPlace(slug))
            created.append(slug);
        else
            complete = false;
    }
    complete = complete && removeOldRepository();
    if (complete && !HistoryLayout::removeEntry(stagingPath))
        AppLogger::log(QStringLiteral("migration: cannot remove %1").arg(HistoryLayout::stagingFolder),
                       gitCategory, LogEntry::Level::warning);
    return {created, complete};
}

std::optional<MonorepoMigration::Target> MonorepoMigration::targetFor(const QString& slug)
{
    const std::optional<QString> destination = HistoryLayout::workspaceFolder(storagePath, slug);
    if (!destination)
        return std::nullopt;
    if (hasGitFolder(*destination))
        return Target{std::make_unique<GitWorkspaceRepo>(slug, *destination, gitPath, GitEnvironment::gitEnv()), true};
    const std::optional<QString> staging = PathGuard::resolveInside(stagingPath, slug);
    if (!staging)
        return std::nullopt;
    return Target{std::make_unique<GitWorkspaceRepo>(slug, *staging, gitPath, GitEnvironment::gitEnv()), false};
}

// True when the file's latest version is in the target: recorded now, already
// there from an interrupted run, tracked by an adopted repository (whose own,
// newer history continues), or empty (an empty text is not recorded).
bool MonorepoMigration::carryOver(GitWorkspaceRepo& target, bool adopted, const QString& path, const QString& relPath)
{
    const GitCommandResult shown = oldRepo.run({QStringLiteral("show"), QStringLiteral("HEAD:") + path}, commandTimeout);
    if (shown.exitStatus != 0) {
        AppLogger::log(QStringLiteral("migration: cannot read %1").arg(path), gitCategory, LogEntry::Level::warning);
        return false;
    }
    if (shown.output.isEmpty())
        return true;
    const std::optional<QString> text = decodeStrictUtf8(shown.output);
    if (!text) {
        AppLogger::log(QStringLiteral("migration: %1 is not UTF-8 text").arg(path),
                       gitCategory, LogEntry::Level::warning);
        return false;
    }
    const QString atHead = QStringLiteral("HEAD:") + relPath;
    if (adopted && target.run({QStringLiteral("cat-file"), QStringLiteral("-e"), atHead}, commandTimeout).exitStatus == 0)
        return true;
    if (target.record(relPath, *text))
        return true;
    const GitCommandResult stored = target.run({QStringLiteral("show"), atHead}, commandTimeout);
    if (stored.exitStatus == 0 && decodeStrictUtf8(stored.output) == text)
        return true;
    AppLogger::log(QStringLiteral("migration: cannot record %1").arg(path), gitCategory, LogEntry::Level::warning);
    return false;
}

// The staged repository replaces whatever the old work tree left at its place,
// but never a repository: one that appeared there holds commits of its own.
bool MonorepoMigration::moveIntoPlace(const QString& slug)
{
    const QString source = stagingPath + QLatin1Char('/') + slug;
    const QString destination = storagePath + QLatin1Char('/') + HistoryLayout::workspacesFolder + QLatin1Char('/') + slug;
    const bool cleared = !hasGitFolder(destination) && HistoryLayout::removeEntry(destination);
    if (cleared && QDir().rename(source, destination) && hasGitFolder(destination) && !QFileInfo::exists(source))
        return true;
    AppLogger::log(QStringLiteral("migration: cannot move %1 into place \u2014 kept for the next start").arg(slug),
                   gitCategory, LogEntry::Level::warning);
    return false;
}

bool MonorepoMigration::removeOldRepository()
{
    oldRepo.terminate();
    if (HistoryLayout::removeEntry(storagePath + QLatin1Char('/') + HistoryLayout::gitFolder))
        return true;
    AppLogger::log(QStringLiteral("migration: cannot remove the old .git"), gitCategory, LogEntry::Level::warning);
    return false;
}

