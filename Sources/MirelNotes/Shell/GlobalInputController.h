#pragma once

#include "MirelNotes/Platform/GlobalHotKeys.h"
#include "MirelNotes/Shade/AltTabSwitcher.h"

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class AppPreferences;
class AppState;
class GlobalInputMonitor;
class LocalEventMonitor;
class QKeyEvent;
class ShadeControl;

// The input the application takes from the whole desktop: the four system-wide
// hot keys, the scroll gestures of the trigger zone, the click outside the
// shade, and the Alt-Tab group switcher. It acts on the shade it is handed
// (none until the shade exists, when every handler does nothing) and runs the
// hot keys' actions the delegate gives it. GUI thread only.
class GlobalInputController : public QObject {
    Q_OBJECT

public:
    // What each hot key does.
    struct Actions {
        std::function<void()> toggleShade;
        std::function<void()> newStickyNote;
        std::function<void()> home;
        std::function<void()> navigator;
    };

    GlobalInputController(AppState& appState, AppPreferences& prefs, std::function<ShadeControl*()> shade,
                          Actions actions, QObject* parent = nullptr);
    ~GlobalInputController() override;

    // The X display the hot keys and the monitors talk to; set before start().
    void setX11Display(const std::optional<QByteArray>& display) { m_x11Display = display; }

    // Installs the monitors, grabs the four chords and follows their changes.
    void start();
    // Removes the monitors and frees the chords for good: a chord change
    // announced afterwards grabs nothing.
    void release();
    // Acts now on the hot keys pressed since start() (while the start-up kept
    // the event loop from running), instead of on the loop's next turn.
    void handleWaitingPresses();

    // System-wide hot keys 1-4. Each call replaces that hot key's previous chord.
    void registerGlobalHotkey();
    void registerStickyNoteHotkey();
    void registerHomeHotkey();
    void registerNavigatorHotkey();
    void unregisterHotkeys();
    // Whether each hot key works, and why not, for the preferences window.
    GlobalHotKeys::State hotkeyState(int id) const;
    // The X server time of the last hot-key press (0 before any), for activating a window.
    quint32 lastHotkeyPressTime() const;

    // The scroll gestures of the trigger zone and the click outside the shade.
    struct ScrollEvent {
        double deltaY = 0; // above 0: up, away from the user
        bool inverted = false; // the device scrolls naturally
        // The X input device of a scroll over our own windows: Qt on X11 does
        // not report its natural scrolling, so its setting is read when it matters.
        std::optional<qint64> device;
    };
    void setupMonitors();
    void teardownMonitors();
    // The X side of the global monitors while they are installed: whether they
    // work, and what they see.
    const GlobalInputMonitor* globalInputMonitor() const { return m_globalInput.get(); }
    bool isInTriggerZone() const;
    // Scrolls over other clients' windows and over our own.
    void handleGlobalScroll(const ScrollEvent& event);
    void handleLocalScroll(const ScrollEvent& event);
    // A left or right mouse-down in another client's window.
    void handleGlobalClick();
    // The Alt-Tab group switcher: a key press on our windows (true when the
    // switcher took it) and a change of the held modifiers, local or global.
    bool handleAltTabKeyPress(const QKeyEvent& event);
    void handleAltTabModifiers(bool altHeld);
    bool optionKeyIsDown() const { return m_optionKeyIsDown; }

private:
    void registerHotkey(int id);
    void performHotkeyAction(int id);
    void observeHotkeyChanges();
    void scrollInTriggerZone(double amount);
    void setupAltTabMonitors();
    void applyAltTab(const AltTabSwitcher::State& state, std::optional<int> switchTo);

    AppState& m_appState;
    AppPreferences& m_prefs;
    const std::function<ShadeControl*()> m_shade;
    const Actions m_actions;
    std::optional<QByteArray> m_x11Display;
    bool m_released = false;

    std::unique_ptr<GlobalHotKeys> m_hotKeys;
    // The X connection behind the global monitors, and the monitors in the order installed.
    std::unique_ptr<GlobalInputMonitor> m_globalInput;
    std::unique_ptr<LocalEventMonitor> m_localEvents;
    QMetaObject::Connection m_scrollMonitor;
    int m_localScrollMonitor = 0;
    QMetaObject::Connection m_clickMonitor;
    int m_altTabKeyMonitor = 0;
    int m_altTabFlagsMonitor = 0;
    QMetaObject::Connection m_altTabGlobalFlagsMonitor;
    bool m_optionKeyIsDown = false;
};
