#pragma once

#include "MirelNotesCore/History/NoteRevision.h"
#include "MirelNotesCore/History/UnifiedDiff.h"
#include "MirelNotesCore/Settings/FileTreeConfig.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class NoteHistoryStore;
class NoteStore;

// What a preview pane reads of the note history. revisions, content and
// cancelLowPriorityOp run on a worker thread; record on the GUI thread.
class PreviewHistorySource {
public:
    virtual ~PreviewHistorySource() = default;
    virtual void cancelLowPriorityOp() = 0;
    // Newest first; empty without history.
    virtual QList<NoteRevision> revisions(const QString& path, const QList<FileTreeConfig>& fileTrees) = 0;
    virtual std::optional<QString> content(const QString& path, const QList<FileTreeConfig>& fileTrees,
                                           const NoteRevision& revision) = 0;
    // Hands the text to the history, which skips unchanged text and throttles.
    virtual void record(const QString& path, const QList<FileTreeConfig>& fileTrees, const QString& text) = 0;
};

// What a preview pane tells the note store; GUI thread only.
class PreviewNoteTracker {
public:
    virtual ~PreviewNoteTracker() = default;
    virtual void cancelDiffScan() = 0;
    virtual void notePreviewedURL(const QUrl& url) = 0;
    virtual void recordPreviewedContent(const QUrl& url, const QString& text) = 0;
    virtual void setPreviewDiffCount(const QUrl& url, int count) = 0;
};

// The view showing a pane, as far as the pane drives it.
class PreviewPaneViewHooks {
public:
    virtual ~PreviewPaneViewHooks() = default;
    // Centres the line starting at this offset of the shown text.
    virtual void centreOnOffset(qsizetype offset) = 0;
    virtual void setGutterMarks(const GutterMarks& marks) = 0;
};

// The history store as a pane's source; the store must outlive the adapter.
class NoteHistoryPreviewSource : public PreviewHistorySource {
public:
    explicit NoteHistoryPreviewSource(NoteHistoryStore& store) : m_store(store) {}
    void cancelLowPriorityOp() override;
    QList<NoteRevision> revisions(const QString& path, const QList<FileTreeConfig>& fileTrees) override;
    std::optional<QString> content(const QString& path, const QList<FileTreeConfig>& fileTrees,
                                   const NoteRevision& revision) override;
    void record(const QString& path, const QList<FileTreeConfig>& fileTrees, const QString& text) override;

private:
    NoteHistoryStore& m_store;
};

// The note store as a pane's tracker; does nothing once the store is gone.
class NoteStorePreviewTracker : public PreviewNoteTracker {
public:
    explicit NoteStorePreviewTracker(NoteStore* store);
    void cancelDiffScan() override;
    void notePreviewedURL(const QUrl& url) override;
    void recordPreviewedContent(const QUrl& url, const QString& text) override;
    void setPreviewDiffCount(const QUrl& url, int count) override;

private:
    QPointer<NoteStore> m_store;
};

// Everything one load reads and tells.
struct PreviewStores {
    std::shared_ptr<PreviewHistorySource> history;
    std::shared_ptr<PreviewNoteTracker> notes;
};
