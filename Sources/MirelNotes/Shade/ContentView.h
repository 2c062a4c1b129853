#pragma once

#include "ShadeLayoutRules.h"

#include "MirelNotes/Shade/ShadeViewFactories.h"

#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <memory>

class AppPreferences;
class AppState;
class BorderOverlay;
class BuildInfoOverlay;
class ChromeDivider;
class ContentPaneHost;
class MinimizeRestoreOverlay;
class ToastOverlay;
class NoteStore;
class PluginPages;
class QHBoxLayout;
class ShadeChordKeys;
class ShadeOverlays;
class ShadeToolbar;
class ShadePanes;
class SidebarDivider;
class TabBar;
class ToolbarStrip;

// The shade's root view. It builds the shade's pieces, decides from the note
// store, the UI state and the settings which of them are present, paints the
// body and shapes the window to it. It opens from a 1-px window, so it asks
// for no minimum size.
class ContentView : public QWidget {
    Q_OBJECT

public:
    // `pluginPages` may be null: no plug-in page can then show.
    ContentView(const ShadeContentArguments& arguments, std::unique_ptr<ShadePanes> panes,
                PluginPages* pluginPages, QWidget* parent = nullptr);
    ~ContentView() override;

    // The shade's standard content, with the panes built so far.
    static std::unique_ptr<QWidget> make(const ShadeContentArguments& arguments);

    QSize minimumSizeHint() const override { return {0, 0}; }

    const ShadePresence& presence() const { return m_presence; }
    // The body's fill now: the material, or the theme colour when opaque.
    QColor bodyFill() const;
    // The part of the window the user sees outside window mode (the window's
    // shape under X11); empty in window mode, where the whole window shows.
    const QRegion& visibleRegion() const { return m_visibleRegion; }

    // The slots the shade's other pieces fill.
    QWidget& tabBarSlot() const { return *m_tabBarSlot; }
    TabBar& tabBar() const { return *m_tabBar; }
    QWidget& pullTabSlot() const { return *m_pullTabSlot; }
    QWidget& workArea() const { return *m_workArea; }

    ToolbarStrip& toolbar() const { return *m_toolbar; }
    ChromeDivider& divider() const { return *m_divider; }
    QWidget& sidebar() const { return *m_sidebar; }
    SidebarDivider& sidebarDivider() const { return *m_sidebarDivider; }
    ContentPaneHost& contentPane() const { return *m_contentPane; }
    MinimizeRestoreOverlay& restoreOverlay() const { return *m_restoreOverlay; }
    // The one toast layer, over the content pane whatever it shows.
    ToastOverlay& toastOverlay() const { return *m_toast; }
    BorderOverlay& border() const { return *m_border; }
    BuildInfoOverlay& buildInfo() const { return *m_buildInfo; }
    ShadeOverlays& overlays() const { return *m_overlays; }
    ShadeChordKeys& chordKeys() const { return *m_chordKeys; }
    ShadeToolbar& toolbarContent() const { return *m_toolbarContent; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWorkArea();
    void buildLayout(const ShadeContentArguments& arguments);
    void addToolbarMenuKeys();
    void observe();
    void refresh();
    void placeChrome();
    void applyMask();
    void keepTextClearOfBuildInfo();
    ShadeLayoutInput layoutInput() const;

    NoteStore& m_store;
    AppState& m_appState;
    AppPreferences& m_prefs;
    std::unique_ptr<ShadePanes> m_panes;
    PluginPages* m_pluginPages;
    ShadePresence m_presence;
    QRegion m_visibleRegion;
    QPointer<QWidget> m_maskedHost; // the window last shaped
    // Settings change once per assignment, also while a slider drags: the
    // changes of one turn of the event loop fold into one repaint.
    QTimer m_settingsFold;

    ToolbarStrip* m_toolbar = nullptr;
    QWidget* m_tabBarSlot = nullptr;
    TabBar* m_tabBar = nullptr;
    ChromeDivider* m_divider = nullptr;
    QWidget* m_workArea = nullptr;
    QWidget* m_sidebar = nullptr;
    SidebarDivider* m_sidebarDivider = nullptr;
    ContentPaneHost* m_contentPane = nullptr;
    MinimizeRestoreOverlay* m_restoreOverlay = nullptr;
    ToastOverlay* m_toast = nullptr;
    QWidget* m_pullTabSlot = nullptr;
    BorderOverlay* m_border = nullptr;
    BuildInfoOverlay* m_buildInfo = nullptr;
    ShadeOverlays* m_overlays = nullptr;
    ShadeChordKeys* m_chordKeys = nullptr;
    ShadeToolbar* m_toolbarContent = nullptr;
};
