#pragma once

#include "MirelNotesCore/Settings/FileTreeConfig.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class NoteHistoryBackend;

// The navigator's count scan: how many lines of each tracked file its history
// marks as changed, counted as the preview pane counts them (the newest
// revision against the file, or the last change when they are the same), on
// the thread pool. A file without history gets no count. Every start and every
// cancel raises a generation number; a scan stops at its next file once the
// number has moved on, and publishes only when it has not. GUI thread.
class DiffCountScanner : public QObject {
public:
    struct Callbacks {
        std::function<void(bool)> setActive;
        // Counts of the files with at least one revision, to merge in.
        std::function<void(const QHash<QUrl, int>&)> mergeCounts;
    };

    explicit DiffCountScanner(Callbacks callbacks);
    // Stops a running scan at its next file.
    ~DiffCountScanner() override;

    // No back end, or one that is not available, counts no file.
    void scan(const QList<QUrl>& files, std::shared_ptr<NoteHistoryBackend> backend,
              const QList<FileTreeConfig>& fileTrees);
    void cancel();

    // The generation, shared with the running scans.
    struct Generation;

private:
    struct Job;
    static void run(const Job& job);
    static std::optional<int> changedLines(const Job& job, const QUrl& file);

    const Callbacks m_callbacks;
    const std::shared_ptr<Generation> m_generation;
};
