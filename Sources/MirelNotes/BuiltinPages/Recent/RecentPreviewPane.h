#pragma once

#include "MirelNotes/Renderer/TextViewServices.h"
#include "MirelNotes/Editor/EditorOptions.h"

#include <QWidget>

class AppPreferences;
class AppState;
class BusySpinner;
class MarkdownEditorView;
class QLabel;
class QPushButton;
class QStackedLayout;
class RecentPageModel;

// The preview beside the recent-notes list: a placeholder while nothing is
// selected, then the note's name, path and "Open" over a spinner until its text
// is loaded, then a read-only editor (a new one per note). Nothing typed into
// the editor goes anywhere: the preview never writes the note.
class RecentPreviewPane : public QWidget {
    Q_OBJECT

public:
    RecentPreviewPane(RecentPageModel& model, AppState& appState, const TextViewServices& textViews, QWidget* parent = nullptr);

    // The preferences' editor settings with the preview's fixed values over them.
    static EditorOptions editorOptions(const AppPreferences& prefs, int groupIndex);

    MarkdownEditorView* editor() const { return m_editor; }
    QPushButton& openButton() const { return *m_open; }
    bool showsPlaceholder() const;
    bool showsSpinner() const;

private:
    QWidget* buildPlaceholder();
    QWidget* buildNotePane();
    void selectionChanged();
    void contentChanged();

    RecentPageModel& m_model;
    AppState& m_appState;
    TextViewServices m_textViews;
    QStackedLayout* m_stack;
    QWidget* m_placeholder = nullptr;
    QWidget* m_notePane = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_path = nullptr;
    QPushButton* m_open = nullptr;
    QStackedLayout* m_body = nullptr;
    BusySpinner* m_spinner = nullptr;
    MarkdownEditorView* m_editor = nullptr;
};
