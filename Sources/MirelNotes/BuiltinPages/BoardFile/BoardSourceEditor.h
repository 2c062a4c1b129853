#pragma once

#include "MirelNotes/Renderer/TextViewServices.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QUrl>
#include <QWidget>

#include <functional>

class AppState;
class MarkdownDB;
class MarkdownEditorView;
class QLabel;

// The board file's whole text, edited in place of the columns. Every change is
// written at once over the text last read or written, merging what another
// program wrote since; a refused write stops the writing until the editor is
// opened again. A file that could not be read is shown read-only and never written.
class BoardSourceEditor : public QWidget {
    Q_OBJECT
public:
    BoardSourceEditor(MarkdownDB& db, AppState& appState, const TextViewServices& textViews, const QUrl& fileUrl, Theme theme,
                      std::function<void()> onDone, QWidget* parent = nullptr);

    MarkdownEditorView* editor() const { return m_editor; }
    bool isWritable() const { return m_writable; }
    QString message() const;
    // "Done": writes what is not written yet, then leaves.
    void done();

private:
    void write(const QString& text);
    void tell(const QString& text);

    MarkdownDB& m_db;
    AppState& m_appState;
    TextViewServices m_textViews;
    const QUrl m_url;
    const std::function<void()> m_onDone;
    QString m_lastText;
    bool m_writable = false;
    MarkdownEditorView* m_editor = nullptr;
    QLabel* m_message = nullptr;
};
