#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <deque>
#include <memory>
#include <optional>

class AppPreferences;
class AppState;
class ConflictBanner;
class ConflictDiffWindowController;
class EditorFindController;
class EditorPaneLayers;
class EditorPlaceholder;
class FindReplaceBar;
class ImageLoader;
class QKeyEvent;
class QLabel;
class MarkdownEditorView;
class NoteStore;
struct EditorOptions;

// The shade's editor area for the note of the selected tab. It only builds
// and wires: the conflict banner (while the store holds a conflict) above a
// layered area of the editor (or the placeholder) and the find bar. Its
// notices become AppState toasts, which the content area's one overlay shows;
// why a note opened read-only also stays above the editor while it is shown.
//
// One editor per selected note: a new one whenever the selection names
// another file (a rename too), none for a plug-in tab. The editor's inputs
// come from the store (text, undo history, cursor requests, read-only file,
// conflict), AppState (read-only switch), the image loader and the
// preferences (every editor setting, followed without a new editor). "View
// diff" shows the conflict in the merge-conflict window it is given.
//
// The pane is the only registrant of the find bar's notifications: it hands
// them to its own editor, so the bar never searches or replaces in a sticky
// note or any other editor of another (or the same) file.
class EditorPane : public QWidget {
    Q_OBJECT

public:
    EditorPane(NoteStore& store, AppState& state, ImageLoader& images, AppPreferences& prefs,
               ConflictDiffWindowController& conflictWindow, QWidget* parent = nullptr);
    ~EditorPane() override;

    // None while the placeholder shows.
    MarkdownEditorView* editor() const;
    EditorPlaceholder* placeholder() const { return m_placeholder; }
    // None while the find bar or the banner is hidden.
    FindReplaceBar* findBar() const;
    ConflictBanner* banner() const { return m_banner; }
    // Why the note shown cannot be edited (a file that is no text), above the
    // editor for as long as it stays read-only; none otherwise.
    QLabel* fileNotice() const { return m_fileNotice; }
    // How high something of the host lies over the pane's foot; the note's
    // end scrolls clear of it.
    void setBottomClearance(int pixels);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void wireStore();
    void wireState();
    void observeFindNotifications();

    void selectionChanged();
    void rebuildEditor();
    void dropEditor();
    void buildEditor(const QUrl& url, bool takeFocus);
    // Between dropping a focused editor and building the next one (a turn
    // later), the pane holds the keyboard and keeps what is typed, so keys
    // typed straight after a rename reach the renamed note.
    void holdKeys();
    bool holdKey(QKeyEvent* event);
    void replayHeldKeys();
    EditorOptions currentOptions() const;
    void refreshOptions();
    void refreshImageIndex();
    void applyImageSources(MarkdownEditorView& editor) const;

    void conflictChanged();
    // Shows the store's file notice as a toast (and above the editor while
    // the note is read-only), then hands it back.
    void takeFileErrorNotice();
    // Shows the reason a note opened read-only (none: hides it).
    void showFileNotice(const std::optional<QString>& notice);
    void viewConflict();
    void showFindBar(bool shown);
    void renameFromHeading(qsizetype caret);
    void refreshLook();

    NoteStore& m_store;
    AppState& m_state;
    ImageLoader& m_images;
    AppPreferences& m_prefs;
    ConflictDiffWindowController& m_conflictWindow;
    ConflictBanner* m_banner = nullptr;
    QLabel* m_fileNotice = nullptr;
    EditorPaneLayers* m_layers;
    EditorPlaceholder* m_placeholder;
    QPointer<MarkdownEditorView> m_editor;
    QPointer<EditorFindController> m_find;
    QPointer<FindReplaceBar> m_findBar;
    std::optional<QUrl> m_editorURL;
    int m_bottomClearance = 0;
    bool m_rebuildPending = false;
    bool m_holdingKeys = false;
    std::deque<std::unique_ptr<QKeyEvent>> m_heldKeys;
};
