#pragma once

#include "GitWorkspaceRepo.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

// The tracked files of an old single history repository, by workspace.
struct LegacyListing {
    struct Workspace {
        QString slug;
        QStringList paths; // full tracked paths, "workspaces/<slug>/…", in listing order
    };
    QList<Workspace> workspaces; // in the order their first file was listed
    // Paths that belong to a workspace but cannot be carried over: the slug is
    // not acceptable, or the path is not UTF-8.
    QStringList refused;
    int skipped = 0; // files directly in "workspaces/", which belong to no workspace

    // Groups the NUL-separated output of "ls-files -z".
    static LegacyListing parse(QByteArrayView lsFilesOutput);
};

// Splits an old single repository at the storage root (every workspace's notes
// under "workspaces/<slug>/") into one repository per workspace. The latest
// version of every file becomes the first revision in its workspace's
// repository. Only git's exit statuses are trusted: a listing or a read that
// fails, a file that cannot be carried over or a move that does not happen
// makes the outcome incomplete, and the caller then keeps the old repository
// for the next attempt. A workspace folder that already holds a repository
// (records made while the old layout was in use) is kept with its commits and
// receives only the files it does not track yet.
class MonorepoMigration {
public:
    struct Outcome {
        QStringList createdSlugs; // in place below "workspaces", in creation order
        bool complete = false;    // every file carried over and the old ".git" removed
    };

    MonorepoMigration(const QString& storagePath, const QString& gitPath);

    // Whether the ".git" directly in the storage folder is an old history
    // repository of ours: it lists at least one file, every file lies under
    // "workspaces/" or "orphans/", and its user name is ours. A folder the user
    // chose may hold their own repository, which must never be touched.
    static bool isOwnLegacyRepository(const QString& storagePath, const QString& gitPath);

    Outcome run();

private:
    struct Target {
        std::unique_ptr<GitWorkspaceRepo> repo;
        bool adopted = false; // the workspace folder's own repository, not a staged one
    };

    std::optional<Target> targetFor(const QString& slug);
    bool carryOver(GitWorkspaceRepo& target, bool adopted, const QString& path, const QString& relPath);
    bool moveIntoPlace(const QString& slug);
    bool removeOldRepository();

    const QString storagePath;
    const QString stagingPath;
    const QString gitPath;
    GitWorkspaceRepo oldRepo;
};
