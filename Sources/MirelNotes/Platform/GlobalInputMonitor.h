#pragma once

#include "OwnPressLog.h"
#include "X11ModifierMasks.h"

#include <QByteArray>
#include <QObject>
#include <QPoint>

#include <optional>

#include <xcb/xcb.h>

class X11Connection;
struct xcb_input_raw_button_press_event_t;

// Scrolls, clicks and modifier changes anywhere on the X display, also while
// another client holds a grab, announced on the GUI thread. Presses over one
// of our own visible windows are left to the application's own event
// handling, so each gesture is handled once. Key contents are never read.
//
// A raw press is read on our own connection, possibly well after it happened
// (the GUI thread may have been busy painting), when the pointer may have left
// the window it pressed. So a press is ours when the toolkit's connection
// brought one at the same server time, or when the pointer is over one of our
// windows; otherwise the verdict waits one turn of the event loop, in which
// the toolkit reads what arrived together with the raw event.
class GlobalInputMonitor : public QObject {
    Q_OBJECT
public:
    enum class State {
        active,
        noX11Session,   // offscreen, Wayland or another platform
        noConnection,   // the X server could not be reached
        noXInput,       // no XInput 2.1 or later: raw events during grabs are missing
        noXkb,          // no XKB: modifier changes cannot be followed
        connectionLost, // the X server went away
    };

    // Without a display name (no X11 session) nothing is watched.
    explicit GlobalInputMonitor(const std::optional<QByteArray>& displayName, QObject* parent = nullptr);

    State pointerState() const { return m_pointerState; }
    State modifierState() const { return m_modifierState; }

    // Whether the XInput device scrolls naturally ("libinput Natural Scrolling
    // Enabled"); false without XInput, for an unknown device or no such setting.
    bool isNaturalScrolling(qint64 deviceId);

signals:
    // +1 for a wheel step up (button 4), -1 down (button 5); `inverted` when the
    // device scrolls naturally ("libinput Natural Scrolling Enabled").
    void scrolled(int amount, bool inverted);
    void mouseDown(Qt::MouseButton button);
    // Command, Option, Control and Shift as Qt's modifiers, whenever they change.
    void modifiersChanged(Qt::KeyboardModifiers modifiers);

private:
    State watchButtons();
    State watchModifiers();
    void handleEvent(const xcb_generic_event_t& event);
    void handleButtonPress(const xcb_input_raw_button_press_event_t& press);
    void announcePress(quint32 button, quint16 sourceDevice);
    void handleModifierState(quint8 x11Modifiers);
    bool isOverOwnWindow() const;
    void markLost();

    X11Connection* m_connection = nullptr;
    State m_pointerState = State::noX11Session;
    State m_modifierState = State::noX11Session;
    std::optional<quint8> m_xinputOpcode;
    std::optional<quint8> m_xkbEvent;
    X11ModifierMasks m_masks;
    Qt::KeyboardModifiers m_modifiers;
    OwnPressLog m_ownPresses;
};
