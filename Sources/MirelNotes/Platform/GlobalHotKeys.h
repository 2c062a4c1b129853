#pragma once

#include "X11ModifierMasks.h"

#include <QByteArray>
#include <QObject>
#include <QSet>

#include <array>
#include <optional>

#include <xcb/xcb.h>

class X11Connection;

// The four system-wide hot keys (ids 1-4): each chord grabbed on the root
// window of a connection of our own, presses announced on the GUI thread.
// Chords come as the settings keep them (macOS key code and modifier bits).
class GlobalHotKeys : public QObject {
    Q_OBJECT
public:
    static constexpr int toggleShadeId = 1;
    static constexpr int stickyNoteId = 2;
    static constexpr int homeId = 3;
    static constexpr int navigatorId = 4;

    enum class State {
        unregistered, // nothing asked for this id
        registered,   // grabbed: presses arrive
        unknownKey,   // the key code has no key on this desktop
        inUse,        // another client holds the chord (or another of our ids)
        unavailable,  // no X11 session, or a modifier the keyboard does not have
    };

    // Without a display name (no X11 session) every id stays unavailable.
    explicit GlobalHotKeys(const std::optional<QByteArray>& displayName, QObject* parent = nullptr);
    ~GlobalHotKeys() override;

    bool isAvailable() const;

    // Grabs the chord for the id in place of the id's previous chord; the
    // outcome is state(id). Ids outside 1-4 are ignored.
    void registerHotKey(int id, qint64 macKeyCode, quint64 macModifiers);
    void unregisterHotKey(int id);
    void unregisterAll();
    // Announces at once the presses the server has already sent, which
    // otherwise wait for the event loop's next turn.
    void handleWaitingPresses();

    State state(int id) const;
    // The X server time of the last press, for activating a window in answer
    // to it (focus stealing prevention); 0 before the first press.
    quint32 lastPressTime() const { return m_lastPressTime; }

signals:
    // Once per press: a held key's auto-repeat does not count.
    void pressed(int id);

private:
    struct Registration {
        qint64 macKeyCode = -1;
        quint64 macModifiers = 0;
        State state = State::unregistered;
        xcb_keycode_t keycode = 0;
        quint16 modifiers = 0;
    };

    Registration* registration(int id);
    State grab(int id, Registration& chord);
    void ungrab(const Registration& chord);
    std::array<quint16, 4> lockVariants() const;
    bool isHeldByOtherId(int id, const Registration& chord) const;
    void handleEvent(const xcb_generic_event_t& event);
    void handleKeyPress(const xcb_key_press_event_t& press);
    void refreshModifierMapping();
    void enableDetectableAutoRepeat();
    void markUnavailable();

    X11Connection* m_connection = nullptr;
    std::optional<quint8> m_xkbEvent;
    X11ModifierMasks m_masks;
    std::array<Registration, 4> m_registrations;
    QSet<xcb_keycode_t> m_heldKeys;
    quint32 m_lastPressTime = 0;
};
