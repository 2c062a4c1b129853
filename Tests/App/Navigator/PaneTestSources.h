#pragma once

#include "MirelNotesCore/Navigator/PreviewPaneNode.h"

#include <QThread>

#include <atomic>

// A history whose newest revision is `newest` (none while it is null); it
// can hold a fetch back, as a slow git does.
class PaneTestHistory : public PreviewHistorySource {
public:
    QString newest;
    std::atomic<bool> holdNext{false};
    std::atomic<bool> release{false};

    void cancelLowPriorityOp() override {}
    QList<NoteRevision> revisions(const QString&, const QList<FileTreeConfig>&) override
    {
        if (holdNext.exchange(false)) {
            while (!release)
                QThread::msleep(1);
        }
        if (newest.isNull())
            return {};
        NoteRevision revision;
        revision.id = QStringLiteral("0");
        return {revision};
    }
    std::optional<QString> content(const QString&, const QList<FileTreeConfig>&, const NoteRevision&) override
    {
        return newest;
    }
    void record(const QString&, const QList<FileTreeConfig>&, const QString&) override {}
};

// Tells the store nothing: whether a note is tracked is the test's choice.
// Counts the diff counts the pane reports, one a publish.
class PaneTestTracker : public PreviewNoteTracker {
public:
    int counts = 0;
    void cancelDiffScan() override {}
    void notePreviewedURL(const QUrl&) override {}
    void recordPreviewedContent(const QUrl&, const QString&) override {}
    void setPreviewDiffCount(const QUrl&, int) override { ++counts; }
};
