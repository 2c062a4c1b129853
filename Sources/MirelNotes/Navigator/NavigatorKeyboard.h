#pragma once

#include "NavigatorKeyHandler.h"

#include <QList>
#include <QMetaObject>
#include <QUrl>

#include <functional>

class AppState;
class FileRevealer;
class NavigatorListFilter;
class NavigatorViewState;
class QAbstractScrollArea;
class QKeyEvent;

// The navigator's keys at work: reads a key press and the navigator's state
// into the handler's terms, runs the action it picks on the view state, and
// tells the window's key filter whether the key was consumed.
class NavigatorKeyboard {
public:
    using Action = NavigatorKeyHandler::Action;

    struct Actions {
        // Opens a note in the shade (false) or as a floating note (true).
        std::function<void(const QUrl& url, int groupIndex, bool floating)> onOpen;
        std::function<void()> onClose;
        std::function<void()> onDispose;
        std::function<void()> teardownKeyMonitor;
        // The scroll area the focused pane shows; none while it shows nothing scrollable.
        std::function<QAbstractScrollArea*()> focusedScrollArea;
    };

    // "Show in File Manager" reveals the selection through `revealer`.
    NavigatorKeyboard(NavigatorViewState& state, AppState& appState, FileRevealer& revealer, Actions actions);
    ~NavigatorKeyboard();
    NavigatorKeyboard(const NavigatorKeyboard&) = delete;
    NavigatorKeyboard& operator=(const NavigatorKeyboard&) = delete;

    // The key in the settings' terms. Caps Lock comes from the X11 state (its
    // Lock bit), which the key maps leave out on purpose: with it on, a chord
    // does not match. The numeric-pad bit is set for keypad keys only, never for
    // the arrows, so chords with arrows stay reachable.
    static NavigatorKeyHandler::KeyInput keyInput(const QKeyEvent& event);
    NavigatorKeyHandler::KeyState keyState() const;

    // True when the key was consumed.
    bool keyPress(const QKeyEvent& event);
    void run(const NavigatorKeyHandler::Result& result, const NavigatorKeyHandler::KeyInput& input);
    // Keys that wait for the content search of the query before they act.
    qsizetype waitingKeyCount() const { return m_waitingKeys.size(); }

private:
    // The actions that read the listed notes or the selection among them.
    static bool actsOnList(Action action);
    bool act(const NavigatorKeyHandler::KeyInput& input);
    bool waitsForSearch(const NavigatorKeyHandler::Result& result, const NavigatorKeyHandler::KeyInput& input) const;
    void runWaitingKeys();
    // The steps (1 down, -1 up) of the arrow keys that lead `keys` from `from` on.
    QList<int> leadingSteps(const QList<NavigatorKeyHandler::KeyInput>& keys, qsizetype from) const;
    void scroll(Action action);
    void openSelected(bool floating);
    void openSelectedInWorkspace();
    void toggleWorkspaceActive(int position);
    void toggleWorkspaceFilter(int position);
    void selectNextPane();
    void cyclePreviewMode();
    void copySelectedPath();
    void runSelectionAction(Action action, const NavigatorKeyHandler::KeyInput& input);
    bool runFilterAction(Action action, int position);
    bool runPaneAction(Action action);

    NavigatorViewState& m_state;
    NavigatorListFilter& m_filter;
    AppState& m_appState;
    FileRevealer& m_revealer;
    Actions m_actions;
    // In the order they were pressed.
    QList<NavigatorKeyHandler::KeyInput> m_waitingKeys;
    QMetaObject::Connection m_searchLanded;
};
