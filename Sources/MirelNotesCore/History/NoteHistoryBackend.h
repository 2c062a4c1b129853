#pragma once

#include "NoteRevision.h"

#include <QList>
#include <QString>

#include <optional>

// Why a back end's reset failed: the storage folder could not be removed or
// created again.
struct NoteHistoryResetError {
    QString message;
};

// Whatever stores the versions of notes, addressed by file key. Holders keep a
// std::shared_ptr to the implementation.
//
// Calling expectations every implementation must meet:
// - record() and latestSeedContent() come only from the history store's serial
//   write queue, one at a time in save order; they may block as long as storage
//   needs and must not call back into the history store;
// - revisions() and content() come from the GUI thread and from background
//   threads and may block until start-up loading is over;
// - terminateLowPriorityProcess() may come from any thread at any moment, also
//   while another thread is inside content();
// - every operation must be safe to call from several threads at once;
// - while isAvailable() is false, record(), revisions() and content() still
//   answer harmlessly (nothing recorded, an empty list, nothing).
class NoteHistoryBackend {
public:
    virtual ~NoteHistoryBackend() = default;

    // The name shown to the user ("Git" for the git back end).
    virtual QString displayName() const = 0;
    // Path of the folder under which the back end keeps all its data.
    virtual QString storageURL() const = 0;
    virtual bool isAvailable() const = 0;
    // Stores the content as the newest version when it differs from the stored
    // newest one. Failures are logged by the back end, never reported.
    virtual void record(const QString& fileKey, const QString& content) = 0;
    // Every stored version of the note, newest first.
    virtual QList<NoteRevision> revisions(const QString& fileKey) = 0;
    // The note's full text at that revision; nothing when it cannot be read.
    virtual std::optional<QString> content(const QString& fileKey, const NoteRevision& revision) = 0;
    // Bytes occupied by everything under storageURL().
    virtual qint64 diskUsage() = 0;
    // Deletes every stored version and leaves an empty, usable store.
    virtual std::optional<NoteHistoryResetError> reset() = 0;
    // The newest stored text of the same relative path in another workspace of
    // the same root folder. By default there is no seed source.
    virtual std::optional<QString> latestSeedContent(const QString& relativePath,
                                                     const QString& excludingSlug,
                                                     const QString& rootPath);
    // Stops the current low-priority background read, if any, so that a user's
    // request is not kept waiting. By default there are no background reads.
    virtual void terminateLowPriorityProcess();
};
