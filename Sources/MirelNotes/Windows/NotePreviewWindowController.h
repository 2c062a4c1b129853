#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QUrl>

#include <memory>

class AppPreferences;
class AppState;
class DocumentRegistry;
class ImageLoader;
class NoteHistoryStore;
class NotePreviewWindowView;
class NotePreviewWindows;
class NoteStore;
class PreviewPaneNode;
class QWidget;
class UserDefaults;

// One note shown read-only in an ordinary window of its own, made and kept by
// the table of open windows (NotePreviewWindows), which holds at most one per
// note. A controller lives exactly as long as its entry in the table; closing
// the window ends both, and the next show of the note starts afresh with a new
// window, pane and load. GUI thread only.
class NotePreviewWindowController : public QObject {
    Q_OBJECT

public:
    static constexpr QSize defaultSize{900, 640};

    // What a window reads: the stores, which it closes with, and the
    // standard defaults (its frame and its outline's width), the loader of
    // its pictures and the notes other views hold, which outlive it.
    struct Stores {
        NoteStore& notes;
        DocumentRegistry& documents;
        AppPreferences& prefs;
        NoteHistoryStore& history;
        AppState& appState;
        UserDefaults& standardDefaults;
        ImageLoader& images;
    };

    // A window for the note at the one URL form of its path, entered in the
    // table by the table itself.
    NotePreviewWindowController(const QUrl& url, qint64 groupIndex, const Stores& stores, NotePreviewWindows& table);
    ~NotePreviewWindowController() override;

    void bringToFront();

    // The note's address; follows renames and moves made in the app.
    QUrl url() const { return m_url; }
    QWidget& window() const { return *m_window; }
    NotePreviewWindowView& view() const { return *m_view; }
    PreviewPaneNode& pane() const { return *m_pane; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeWindow(qint64 groupIndex, const Stores& stores);
    void loadPane();
    void closeWithStores(const Stores& stores);
    void followMove(const QUrl& from, const QUrl& to);
    void windowWillClose();
    void leaveOpenWindows();

    QUrl m_url; // follows renames and moves made in the app
    const Stores m_stores;
    // A closed window's controller may outlive the table by a turn.
    const QPointer<NotePreviewWindows> m_table;
    std::unique_ptr<QWidget> m_window;
    PreviewPaneNode* m_pane;
    NotePreviewWindowView* m_view = nullptr;
};
