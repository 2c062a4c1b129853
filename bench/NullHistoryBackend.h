#pragma once

#include "MirelNotesCore/History/NoteHistoryBackend.h"

// An available history back end that keeps nothing, so that a bench pays for
// what the history store does before the back end (the hash, the decision) and
// nothing else.
class NullHistoryBackend final : public NoteHistoryBackend {
public:
    QString displayName() const override { return QStringLiteral("Null"); }
    QString storageURL() const override { return {}; }
    bool isAvailable() const override { return true; }
    void record(const QString&, const QString&) override {}
    QList<NoteRevision> revisions(const QString&) override { return {}; }
    std::optional<QString> content(const QString&, const NoteRevision&) override { return std::nullopt; }
    qint64 diskUsage() override { return 0; }
    std::optional<NoteHistoryResetError> reset() override { return std::nullopt; }
};
