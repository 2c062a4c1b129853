#pragma once

#include "MirelNotesCore/Notes/SharedDocument.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <optional>

class MarkdownDB;

// The detail panel's text of one card note and its delayed saving. The text
// is the whole file, front matter included. A save writes the edits made
// since the last load or save over what the file holds now (another
// program's changes are merged, or the save is refused); a refusal keeps the
// typed text and stops saving. A file that could not be loaded is never
// written.
//
// While another view holds the note (a shade tab, a sticky note), the panel
// is one more view of that holder's shared document: each edit goes into the
// document at once and the holder saves, watches and merges it, the panel
// shows every text the document takes, and a conflict the holder settles is
// told here too. When the last holder lets the note go, the panel saves on
// its own again.
class CardEditorState : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultSaveDelay{500};

    explicit CardEditorState(MarkdownDB& db, QObject* parent = nullptr);

    // Points the state at the file and reads it; false (nothing will be
    // saved) when it cannot be read as a note.
    bool load(const QUrl& url);
    // Reads the file again after a write made elsewhere on the board; does
    // nothing while saving is stopped, which would lose the kept text.
    void reload();
    // Points the state at no file: nothing is saved until the next load.
    void unload();

    const std::optional<QUrl>& url() const { return m_url; }
    bool isLoaded() const { return m_loaded; }
    bool isStopped() const { return m_stopped; }
    const QString& content() const { return m_content; }
    // What the file held at the last load or save.
    const QString& savedText() const { return m_base; }
    // Why the text is not being saved, in words for the panel; empty when it is.
    const QString& problem() const { return m_problem; }
    bool hasPendingSave() const { return m_timer.isActive(); }
    // Another view holds the note: its session saves what is typed here.
    bool isSharing() const { return m_shared != nullptr; }

    // The editor's text changed: saved after the delay, unless more comes.
    void setContent(const QString& text);
    void scheduleSave();
    // Writes the text now when it differs from the file's; true when the file
    // holds it afterwards.
    bool save();
    // Writes a pending save now; true when nothing is left unsaved.
    bool flush();

signals:
    // The text changed underneath the editor (a reload or a merge): the editor shows it.
    void contentReplaced(const QString& text);
    void problemChanged(const QString& problem);

private:
    void setProblem(const QString& problem);
    // Joins the note's shared document when another view holds it; false
    // while the panel saves on its own.
    bool shareIfHeld();
    void share(SharedDocument& document);
    void stopSharing();
    void sharedTextChanged(const QString& text);
    void sharedConflictKept(const QString& keptIn);
    void sharedDocumentGone();

    MarkdownDB& m_db;
    std::optional<QUrl> m_url;
    QString m_content;
    QString m_base;
    bool m_loaded = false;
    bool m_stopped = false;
    QString m_problem;
    QTimer m_timer;
    // The holder's document while sharing. Held weakly: the panel never keeps
    // a document alive that nothing saves.
    QPointer<SharedDocument> m_shared;
    QList<QMetaObject::Connection> m_sharedConnections;
    bool m_pushing = false;
};
