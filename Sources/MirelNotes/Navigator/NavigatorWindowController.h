#pragma once

#include "MirelNotes/Platform/PlatformSession.h"
#include "MirelNotes/Platform/WindowSystem.h"
#include "MirelNotes/Ui/ThemePickerContainerView.h"
#include "MirelNotes/Ui/NavigatorWindow.h"
#include "MirelNotesCore/Settings/PreferenceEnums.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class AppPreferences;
class AppState;
class ImageLoader;
class FileRevealer;
class NavigatorFolderWatch;
class NavigatorKeyboard;
class NavigatorLifecycle;
class NavigatorResultsArea;
class NavigatorSidebarHistory;
class NavigatorState;
class NavigatorView;
class NavigatorViewState;
class NoteStore;
class ToastOverlay;
class UserDefaults;
class QWidget;

// The navigator's window and everything it owns: the state, the view state,
// the content, the folder watch and the show/hide sequences. Normal mode is a
// resizable top-level "Navigator" that stays when the application goes
// inactive; floating mode is a frameless tool window above the others on
// every desktop, moved by its background, resized from its edges, hidden when
// another client's window takes the focus. The frame is kept per mode. The
// theme colours the background and the theme picker covers the content while
// the shared state asks for it. Hiding keeps everything; the close button of
// the normal window disposes of it through the owner, which releases the
// controller a turn later.
class NavigatorWindowController : public QObject, public NavigatorWindow {
    Q_OBJECT

public:
    struct Options {
        // The X server time of the hot-key press that asked for the window.
        std::function<quint32()> lastHotkeyPressTime;
        // The display server; none: the running session's.
        std::optional<PlatformSession::Kind> session;
    };

    // `revealer` shows the listed notes in the file manager; the window's
    // frame and view settings live in `standardDefaults`, which outlive it.
    NavigatorWindowController(NoteStore& store, AppPreferences& prefs, AppState& appState, ImageLoader& images,
                              FileRevealer& revealer, UserDefaults& standardDefaults, NavigatorWindowMode mode,
                              Options options = {}, QObject* parent = nullptr);
    ~NavigatorWindowController() override;

    void setOnOpenFile(OpenFile callback) override { m_onOpenFile = std::move(callback); }
    void setOnDispose(Dispose callback) override { m_onDispose = std::move(callback); }
    void setNoteStore(NoteStore* store) override;
    void bringForward() override;
    void setContentVisible(bool visible) override;
    void close() override;

    NavigatorWindowMode mode() const { return m_mode; }
    QWidget& panel() const { return *m_panel; }
    NavigatorState& navState() const { return *m_navState; }
    NavigatorViewState& viewState() const { return *m_viewState; }
    NavigatorView& view() const { return *m_view; }
    NavigatorFolderWatch& folderWatch() const { return *m_folderWatch; }
    NavigatorLifecycle& lifecycle() const { return *m_lifecycle; }
    NavigatorResultsArea& results() const { return *m_results; }
    NavigatorKeyboard& keyboard() const { return *m_keyboard; }
    ThemePickerContainerView* themePicker() const { return m_themePicker; }
    ToastOverlay& toastOverlay() const { return *m_toast; }

    // The key of the frame of a mode: "navigatorWindowFrame.normal" or ".floating".
    static QString frameKey(NavigatorWindowMode mode);
    static constexpr int floatingEdge = 6;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPanel();
    void buildContent();
    void buildBarsAndKeys();
    enum class HistoryLoad { always, whenAnotherNote };
    void loadSidebarHistory(HistoryLoad when);
    void applyTheme();
    void restoreFrame();
    void saveFrame();
    void updateThemePicker(bool show);
    void placeOverlays();
    void handleCloseButton();
    void requestActivation();
    void handleDeactivation();
    bool pressBackground(const QPoint& position);

    QPointer<NoteStore> m_noteStore;
    NoteStore& m_contentStore;
    AppPreferences& m_prefs;
    AppState& m_appState;
    ImageLoader& m_images;
    FileRevealer& m_revealer;
    const NavigatorWindowMode m_mode;
    Options m_options;
    OpenFile m_onOpenFile;
    Dispose m_onDispose;
    WindowSystem m_windowSystem;
    UserDefaults& m_defaults;
    std::unique_ptr<QWidget> m_panel;
    std::unique_ptr<NavigatorState> m_navState;
    NavigatorViewState* m_viewState = nullptr;
    NavigatorFolderWatch* m_folderWatch = nullptr;
    NavigatorLifecycle* m_lifecycle = nullptr;
    NavigatorSidebarHistory* m_sidebarHistory = nullptr;
    NavigatorView* m_view = nullptr;
    NavigatorResultsArea* m_results = nullptr;
    std::unique_ptr<NavigatorKeyboard> m_keyboard;
    ToastOverlay* m_toast = nullptr;
    QPointer<ThemePickerContainerView> m_themePicker;
    QPointer<QWidget> m_savedFocus;
    bool m_restoringFrame = false;
    // A bring-forward whose window was not yet on screen asks again once it is.
    bool m_activateWhenExposed = false;
};
