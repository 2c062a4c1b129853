#pragma once

#include "MirelNotes/Shade/ScreenWatcher.h"
#include "MirelNotes/Shade/ShadeControl.h"
#include "MirelNotes/Shade/ShadeGeometry.h"
#include "MirelNotes/Shade/ShadeHooks.h"
#include "MirelNotes/Shade/ShadeSlide.h"
#include "MirelNotes/Shade/ShadeViewFactories.h"
#include "MirelNotes/Shade/ShadeWindow.h"

#include "MirelNotes/Editor/Conflict/ConflictDiffWindowController.h"
#include "MirelNotes/Platform/PlatformSession.h"
#include "MirelNotes/PluginHost/PluginPageContext.h"
#include "MirelNotes/Ui/AppServices.h"
#include "MirelNotes/Platform/WindowSystem.h"

#include <QObject>
#include <QRectF>
#include <QTimer>

#include <chrono>
#include <memory>

class AppPreferences;
class AppState;
class ImageLoader;
struct DesktopServices;
class PluginPages;
class PullTabController;
class ShadeDragHandlers;
class StickyNotes;
class WindowModeSwitcher;

// How the shade slides, which screens it sees and which display server it
// talks to; tests shorten the slide and give their own screens.
struct ShadeOptions {
    std::chrono::milliseconds slideDuration = ShadeSlide::defaultDuration;
    ScreenWatcher::LayoutSource screens = ScreenWatcher::currentLayout;
    PlatformSession::Kind session = PlatformSession::kind();
};

// The shade over the application's services: it builds the shade window with
// its content and the pull tab's window, follows the settings and the
// screens, and opens and closes the shade. One instance lives for the whole
// run; the services outlive it.
//
// The shade's geometry (x, width, reveal height; 0 = not chosen) lives in
// memory only. Its frame is logical: a closed shade is hidden with a frame of
// height 0 kept here, since X11 has no 0-px window; ask `shadeFrame()`, never
// the window's geometry.
class ShadeWindowController : public QObject, public ShadeControl {
    Q_OBJECT

public:
    using Options = ShadeOptions;

    // `pages` is what the shade's plug-in pages are made with, built by the
    // assembly over the same services; `desktop` (the file manager and the
    // updater) and `images` (the loader of the editors' pictures) are handed
    // to the shade's views and sticky notes.
    ShadeWindowController(AppServices& services, PluginPageContext pages, AppState& appState, ImageLoader& images,
                          AppPreferences& prefs, DesktopServices& desktop, ShadeHooks hooks,
                          ShadeViewFactories factories = {}, Options options = {});
    ~ShadeWindowController() override;

    // ShadeControl
    bool isOpen() const override { return m_slide->isOpen(); }
    bool isAnimating() const override { return m_slide->isAnimating(); }
    void expandShade(bool animated) override;
    void close() override;
    void setWindowMode(bool on) override;
    void bringWindowForward() override;
    StickyNoteCoordinator* stickyNoteCoordinator() const override;
    StickyNotes& stickyNotes() const { return *m_stickyNotes; }
    DocumentRegistry& openDocuments() const { return m_services.openDocuments(); }
    void refreshPullTab() override;
    void handleScrollOnShade(double deltaY) override;
    QRect shadeFrame() const override;
    std::optional<QRect> pullTabFrame() const override;
    QStringList flushPendingSaves() override;
    void saveStickyNoteState() override;
    void captureQuitSnapshot() override;
    void pruneRevisions() override;
    bool waitForBackgroundWork(QDeadlineTimer deadline) override;

    AppState& appState() const { return m_appState; }
    ImageLoader& imageLoader() const { return m_images; }
    AppPreferences& prefs() const { return m_prefs; }
    ShadeWindow& window() { return *m_window; }
    ShadeSlide& slide() { return *m_slide; }
    PullTabController& pullTab() { return *m_pullTab; }
    WindowSystem& windowSystem() { return m_windowSystem; }

    ShadeDragHandlers& drags() { return *m_drags; }

    ScreenLayout screenLayout() const { return m_screens.layout(); }
    // The geometry now: the screens and the remembered x, width and reveal height.
    ShadeGeometry geometry() const;
    void setRememberedGeometry(double x, double width, double revealHeight);
    // The shade's frame as the controller sees it (height 0 while closed).
    QRectF logicalFrame() const { return m_frame; }
    // Records a frame without touching the window.
    void setLogicalFrame(const QRectF& frame) { m_frame = frame; }
    // Puts the shade open at the frame at once, stopping a slide; not activated.
    void frameOpenShade(const QRectF& frame);
    // Moves the shade to the frame; the window follows while it shows.
    void moveShade(const QRectF& frame);

    void repositionPullTab();
    void showPullTab();

    void handleScreenParametersChanged();

private:
    // Restyles every text view inside the shade's content.
    void rerenderActiveEditor();
    void handleCloseRequest();
    void handleToggleRequest();
    void handleCloseActiveTab();
    void handleToggleWindowMode();
    bool requestKeyboard();
    void askAgainForKeyboard();
    void buildShadeWindow();
    void followThemeDarkness();
    void subscribeToPreferences();
    void registerObservers();
    void registerDragObservers();
    void buildPullTab();
    void buildEdgeOverlay();
    // Frames the shade at reveal height h (0 = closed), sliding or at once.
    void animateToHeight(double revealHeight, bool animated);
    void slideEnded(bool opening, bool interrupted);
    void queueRerender();
    void applyPreferenceChange();
    bool haveScreens();

    AppServices& m_services;
    AppState& m_appState;
    ImageLoader& m_images;
    AppPreferences& m_prefs;
    DesktopServices& m_desktop;
    ShadeHooks m_hooks;
    ShadeViewFactories m_factories;
    Options m_options;
    // The shade's plug-in tabs; outlives the window that shows them.
    std::unique_ptr<PluginPages> m_pluginPages;
    WindowSystem m_windowSystem;
    bool m_compositor = false;
    // The editors' merge-conflict window; outlives the window whose editor shows it.
    ConflictDiffWindowController m_conflictWindow;
    std::unique_ptr<ShadeWindow> m_window;
    std::unique_ptr<ShadeSlide> m_slide;
    std::unique_ptr<PullTabController> m_pullTab;
    std::unique_ptr<ShadeDragHandlers> m_drags;
    std::unique_ptr<WindowModeSwitcher> m_windowMode;
    std::unique_ptr<StickyNotes> m_stickyNotes;
    ScreenWatcher m_screens;

    int m_keyboardAsksLeft = 0;
    double m_currentRevealHeight = 0;
    double m_currentShadeX = 0;
    double m_currentShadeWidth = 0;
    QRectF m_frame; // the logical frame: height 0 while closed

    // Settings change once per assignment, also while a slider drags: the
    // changes of one turn of the event loop fold into one re-render.
    QTimer m_rerenderFold;
    bool m_loggedNoScreen = false;
};
