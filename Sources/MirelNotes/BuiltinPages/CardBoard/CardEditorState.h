#pragma once

#include <QObject>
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

    MarkdownDB& m_db;
    std::optional<QUrl> m_url;
    QString m_content;
    QString m_base;
    bool m_loaded = false;
    bool m_stopped = false;
    QString m_problem;
    QTimer m_timer;
};
