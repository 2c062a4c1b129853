#pragma once

#include "NotePreviewWindowController.h"

#include <QHash>
#include <QObject>
#include <QUrl>

// The note preview windows that are open, at most one per note. Whoever shows
// the windows owns the table; the windows still open when it ends close with
// it. GUI thread only.
class NotePreviewWindows : public QObject {
    Q_OBJECT

public:
    NotePreviewWindows() = default;
    ~NotePreviewWindows() override;
    NotePreviewWindows(const NotePreviewWindows&) = delete;
    NotePreviewWindows& operator=(const NotePreviewWindows&) = delete;

    // Shows the note's window, making it when none is open. A URL that is not
    // a local file is refused (logged) and gives none.
    NotePreviewWindowController* show(const QUrl& url, qint64 groupIndex,
                                      const NotePreviewWindowController::Stores& stores);
    // The open window of a note, or none.
    NotePreviewWindowController* find(const QUrl& url) const;
    qsizetype openCount() const { return m_windows.size(); }

    // A window leaving the table as it closes; a newer window of the same
    // note that already stands there stays.
    void remove(const QUrl& url, const NotePreviewWindowController* controller);
    // A window whose note was renamed or moved from `from` to `to`.
    void move(const QUrl& from, const QUrl& to, NotePreviewWindowController* controller);

private:
    // Keyed by the one URL form of a local file, so that two spellings of a
    // path find the same window.
    QHash<QUrl, NotePreviewWindowController*> m_windows;
};
