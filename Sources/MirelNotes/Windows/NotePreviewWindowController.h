#pragma once

#include <QObject>
#include <QSize>
#include <QUrl>

#include <memory>

class AppPreferences;
class AppState;
class ImageLoader;
class NoteHistoryStore;
class NotePreviewWindowView;
class NoteStore;
class PreviewPaneNode;
class QWidget;
class UserDefaults;

// One note shown read-only in an ordinary window of its own. At most one
// window per note: showing a note whose window is open brings that window to
// the front. A controller lives exactly as long as its entry among the open
// windows; closing the window ends both, and the next show of the note starts
// afresh with a new window, pane and load. GUI thread only.
class NotePreviewWindowController : public QObject {
    Q_OBJECT

public:
    static constexpr QSize defaultSize{900, 640};

    // What a window reads: the stores, which it closes with, and the
    // standard defaults (its frame and its outline's width) and the loader of
    // its pictures, which outlive it.
    struct Stores {
        NoteStore& notes;
        AppPreferences& prefs;
        NoteHistoryStore& history;
        AppState& appState;
        UserDefaults& standardDefaults;
        ImageLoader& images;
    };

    // Shows the note's window, making it when none is open. A URL that is not
    // a local file is refused (logged) and gives none.
    static NotePreviewWindowController* show(const QUrl& url, qint64 groupIndex, const Stores& stores);
    // The open window of a note, or none.
    static NotePreviewWindowController* find(const QUrl& url);
    static qsizetype openCount();

    ~NotePreviewWindowController() override;

    QUrl url() const { return m_url; }
    QWidget& window() const { return *m_window; }
    NotePreviewWindowView& view() const { return *m_view; }
    PreviewPaneNode& pane() const { return *m_pane; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    NotePreviewWindowController(const QUrl& url, qint64 groupIndex, const Stores& stores);
    void makeWindow(qint64 groupIndex, const Stores& stores);
    void closeWithStores(const Stores& stores);
    void bringToFront();
    void windowWillClose();
    void leaveOpenWindows();

    const QUrl m_url;
    std::unique_ptr<QWidget> m_window;
    PreviewPaneNode* m_pane;
    NotePreviewWindowView* m_view = nullptr;
};
