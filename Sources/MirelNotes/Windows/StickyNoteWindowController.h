#pragma once

#include "StickyNoteGeometry.h"

#include "MirelNotesCore/Notes/FileContentBinding.h"

#include <QObject>
#include <QRectF>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class AppPreferences;
class AppState;
class ImageLoader;
class QPropertyAnimation;
class StickyNoteContentView;
class StickyNoteState;
class StickyNoteWindow;

// What a sticky note asks of the window system, so tests can stand in for it.
struct StickyWindowHelper {
    // Before the first show: the window's role (frameless, out of task bars).
    std::function<void(QWidget& window)> manage;
    // Above others on every desktop, or an ordinary window.
    std::function<void(QWidget& window, bool floating)> setFloating;
    // Whether ARGB windows are composited (decided once, before the window exists).
    bool compositor = false;
    std::function<StickyScreens()> screens = StickyScreens::current;
    // Asked when a close finds the file unsaved: true closes anyway.
    std::function<bool(QWidget& window, const QString& reason)> confirmCloseWithoutSaving;
};

// Builds and runs one sticky-note window: a file torn off the shade into a
// small frameless window that edits it live. It collapses to its title bar
// (optionally parked at the top of the screen), floats above other windows
// or not, moves, gives the note back to the shade and closes. The owner
// creates it, sets the callbacks and shows it; it reads `frame()`, the state
// and `expandedHeight()` to save the open notes. GUI thread.
class StickyNoteWindowController : public QObject {
    Q_OBJECT

public:
    static constexpr int collapseMs = 200;

    // `openDocuments` holds the vault's open notes, whose text the note shares; it outlives the note.
    StickyNoteWindowController(const QUrl& fileURL, int groupIndex, AppPreferences& prefs, AppState& appState,
                               ImageLoader& images, DocumentRegistry& openDocuments,
                               std::optional<QPointF> screenPosition, bool isNewNote, StickyWindowHelper helper = {},
                               FileContentBinding::Options bindingOptions = {}, QObject* parent = nullptr);
    ~StickyNoteWindowController() override;

    // The note's file; follows renames and moves made through the note store.
    QUrl fileURL() const;
    int groupIndex() const { return m_groupIndex; }
    // The workspaces were reordered: the note follows its workspace.
    void setGroupIndex(int groupIndex);
    StickyNoteWindow* window() const { return m_window.get(); }
    StickyNoteState& stickyState() const { return *m_state; }
    FileContentBinding& fileContent() const { return *m_fileContent; }
    StickyNoteContentView& contentView() const { return *m_content; }
    double expandedHeight() const { return m_expandedHeight; }
    void setExpandedHeight(double height) { m_expandedHeight = height; }

    // The frame the window has, or is animating to.
    QRectF frame() const;
    void setFrame(const QRectF& frame);
    // As the owner restores a saved note: floating or not, collapsed or not.
    void setFloating(bool floating);
    void setCollapsedInPlace();
    bool isAnimating() const;

    // Shows the window, raised and active.
    void show();
    void toggleCollapse(bool snapToTop);
    void toggleFloat();
    // Back to the shade: onRestore, then the window closes.
    void restore();
    // Closes the window unless its file is unsaved and the user keeps it.
    void close();

    std::function<void(const QUrl& fileURL, int groupIndex)> onRestore;
    std::function<void()> onClose;
    std::function<void()> onStateChanged;

private:
    void buildWindow(const QString& filename, bool isNewNote);
    void wireState();
    void animateTo(const QRectF& frame);
    void animationFinished();
    bool mayClose();
    void reportState();

    int m_groupIndex = 0;
    AppPreferences& m_prefs;
    AppState& m_appState;
    ImageLoader& m_images;
    StickyWindowHelper m_helper;
    std::unique_ptr<FileContentBinding> m_fileContent;
    std::unique_ptr<StickyNoteState> m_state;
    std::unique_ptr<StickyNoteWindow> m_window;
    StickyNoteContentView* m_content = nullptr; // the window's
    QPropertyAnimation* m_animation = nullptr;
    double m_expandedHeight = StickyNoteGeometry::defaultExpandedHeight;
};
