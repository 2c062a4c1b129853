#pragma once

#include "RevisionNoteHost.h"
#include "RevisionSnapshotSource.h"

class NoteStore;

// The shade's note store behind the revision-history window: its revision
// store, with the vault folder as every call's workspace root, and its open note.
class NoteStoreRevisionHost : public RevisionSnapshotSource, public RevisionNoteHost {
public:
    explicit NoteStoreRevisionHost(NoteStore& store);

    QList<Snapshot> snapshots(const QString& notePath) const override;
    std::optional<QString> content(const Snapshot& snapshot, const QString& notePath) const override;
    QList<DiffLine> diffFromPrevious(const Snapshot& snapshot, const QList<Snapshot>& all,
                                     const QString& notePath) const override;
    void captureSnapshot(const QString& notePath, const QString& text, const QString& trigger) override;
    std::optional<RevisionStoreError> restore(const Snapshot& snapshot, const QString& notePath) override;

    std::optional<QUrl> selectedURL() const override;
    QString editingContent() const override;
    bool isReadOnly() const override;
    FlushResult flushSave() override;
    void reloadActiveDocument() override;
    std::optional<QString> fileText(const QUrl& note) const override;

private:
    QString root() const;

    NoteStore& m_store;
};
