#pragma once

#include "MirelNotes/Editor/EditorOptions.h"

#include <QColor>
#include <QTimer>
#include <QWidget>

class AppPreferences;
class AppState;
class ImageLoader;
class FileContentBinding;
class MarkdownEditorView;
class QLabel;
class StickyNoteState;
class StickyTitleBar;

// What a sticky-note window shows: its title bar over the Markdown editor of
// the note's file, on the theme's background (translucent when the setting
// and a compositor allow), with an optional tint and border in the note's
// accent colour. A collapsed note has no editor at all; expanding builds a
// new one on the same document and undo history. Under the title bar a line
// tells why the file cannot be read, why the last save failed, what an
// outside change did, or why the editor keeps the text read-only (too large,
// line endings it cannot keep); a click on it dismisses a notice. Settings
// are followed live.
class StickyNoteContentView : public QWidget {
    Q_OBJECT

public:
    // How long a notice of a merge stays before it is cleared; a conflict's
    // stays until the user acts on it (Undo, or a click on the line).
    static constexpr int noticeMs = 6000;

    StickyNoteContentView(FileContentBinding& fileContent, StickyNoteState& state, int groupIndex,
                          const QString& filename, AppPreferences& prefs, AppState& appState, ImageLoader& images,
                          bool isNewNote, bool compositor, QWidget* parent = nullptr);

    void setGroupIndex(int groupIndex);
    // A close found the file unsaved and the user kept the window: why.
    void showUnsavedReason(const QString& reason);

    StickyTitleBar& titleBar() const { return *m_titleBar; }
    // Null while collapsed.
    MarkdownEditorView* editor() const { return m_editor; }
    QLabel& statusLine() const { return *m_status; }
    bool shouldSelectHeading() const { return m_shouldSelectHeading; }
    QColor accent() const { return m_accent; }
    // The fill under everything, before the tints.
    QColor backgroundColor() const;
    EditorOptions editorOptions() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followCollapse();
    void buildEditor();
    void applyPreferences();
    void applyReadOnly();
    void showStatus();

    FileContentBinding& m_fileContent;
    StickyNoteState& m_state;
    AppPreferences& m_prefs;
    AppState& m_appState;
    ImageLoader& m_images;
    int m_groupIndex = 0;
    QColor m_accent;
    bool m_compositor = false;
    bool m_shouldSelectHeading = false;
    StickyTitleBar* m_titleBar = nullptr;
    QLabel* m_status = nullptr;
    MarkdownEditorView* m_editor = nullptr; // a child, rebuilt on every expand
    QTimer m_noticeTimer;
    QString m_unsavedReason;
    // Where text that could not be saved was kept, told under the status.
    QString m_keptIn;
};
