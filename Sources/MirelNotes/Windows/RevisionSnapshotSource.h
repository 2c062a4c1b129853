#pragma once

#include "MirelNotesCore/History/DiffLine.h"
#include "MirelNotesCore/History/RevisionStoreError.h"
#include "MirelNotesCore/History/Snapshot.h"

#include <QList>
#include <QString>

#include <optional>

// The snapshot store as the revision-history window uses it: one note, given by
// its file path, inside a workspace root the source knows.
class RevisionSnapshotSource {
public:
    virtual ~RevisionSnapshotSource() = default;
    virtual QList<Snapshot> snapshots(const QString& notePath) const = 0;
    virtual std::optional<QString> content(const Snapshot& snapshot, const QString& notePath) const = 0;
    virtual QList<DiffLine> diffFromPrevious(const Snapshot& snapshot, const QList<Snapshot>& all,
                                             const QString& notePath) const = 0;
    // Queued; runs before any later call of this source.
    virtual void captureSnapshot(const QString& notePath, const QString& text, const QString& trigger) = 0;
    virtual std::optional<RevisionStoreError> restore(const Snapshot& snapshot, const QString& notePath) = 0;
};
