#pragma once

#include <QColor>
#include <QPointF>
#include <QRegion>
#include <QSize>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <memory>

class AppPreferences;
class AppState;
class ConflictDiffWindowController;
class ImageLoader;
struct DesktopServices;
class NoteHistoryStore;
class NoteStore;
class PluginPages;

// What the shade's content view receives, owned by the caller and outliving
// the view. `images` decodes the editor's pictures; `desktop` shows files in
// the file manager and tells whether updates can be checked; `conflictWindow`
// shows the editor's merge conflicts; `pluginPages` shows plug-in tabs, none
// shows none.
struct ShadeContentArguments {
    NoteStore& noteStore;
    AppState& appState;
    ImageLoader& images;
    AppPreferences& prefs;
    NoteHistoryStore& historyStore;
    DesktopServices& desktop;
    ConflictDiffWindowController& conflictWindow;
    std::function<void()> quit;
    PluginPages* pluginPages = nullptr;
};

// What a pull-tab view receives: the awning strip when `awning` is set (it
// reads `prefs` and calls `onTap` on a plain click), else the single tab with
// its shadow, accent and sizes. `setOutline` tells the pull-tab window which
// part of it the view paints, for the window's shape without a compositor;
// `onDragStateChanged` tells it when a gesture on the view starts and ends;
// `quit` is the menu's way out.
struct PullTabArguments {
    QSize size;
    bool awning = false;
    bool canShrink = true;
    bool showShadow = true;
    QColor accent;
    QSizeF fullSize{48, 18};
    QSizeF compactSize{20, 6};
    std::function<void()> onTap;
    std::function<void(QPointF)> onTearOff; // none: the pull tab cannot be torn off
    AppPreferences* prefs = nullptr;
    std::function<void(const QRegion&)> setOutline;
    std::function<void(bool)> onDragStateChanged;
    std::function<void()> quit;
};

// Builds the shade's views; tests hand in their own.
struct ShadeViewFactories {
    using ContentFactory = std::function<std::unique_ptr<QWidget>(const ShadeContentArguments&)>;
    using PullTabFactory = std::function<std::unique_ptr<QWidget>(const PullTabArguments&)>;

    static std::unique_ptr<QWidget> standardContent(const ShadeContentArguments& arguments);
    static std::unique_ptr<QWidget> standardPullTab(const PullTabArguments& arguments);

    ContentFactory content = standardContent;
    PullTabFactory pullTab = standardPullTab;
};
