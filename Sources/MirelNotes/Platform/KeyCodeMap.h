#pragma once

#include "X11ModifierMasks.h"

#include <Qt>

#include <optional>
#include <span>

// One key position: its macOS virtual key code (what the settings store), its
// evdev code, its X11 keycode and the Qt key a US layout gives for it.
struct KeyCodeEntry {
    qint64 macCode = 0;
    quint32 evdevCode = 0;
    int qtKey = Qt::Key_unknown; // Qt::Key_unknown: no Qt key to fall back on
    bool keypad = false;         // the Qt key comes with Qt::KeypadModifier

    // Xorg and Xvfb number their keycodes from the evdev codes plus 8.
    quint32 x11Keycode() const { return evdevCode + 8; }

    friend bool operator==(const KeyCodeEntry&, const KeyCodeEntry&) = default;
};

// Settings keep macOS key codes and modifier bits; every place that meets this
// desktop's keys (grabs, key events, key names) translates here. Key codes are
// positions, not characters, so a match goes by X keycode first; the Qt key
// follows layout and Shift and serves only where no scan code is known.
namespace KeyCodeMap {

// The four modifier bits that count: Shift, Control, Option, Command.
inline constexpr quint64 modifierMask = 0x1E0000;

std::span<const KeyCodeEntry> entries();

std::optional<KeyCodeEntry> entryForMacCode(qint64 macCode);
std::optional<KeyCodeEntry> entryForX11Keycode(quint32 x11Keycode);
std::optional<KeyCodeEntry> entryForQtKey(int qtKey, bool keypad);

// The macOS key code of a key event: by its native scan code (the X keycode)
// when it has one in the table, else by its Qt key.
std::optional<qint64> macKeyCode(quint32 nativeScanCode, int qtKey, Qt::KeyboardModifiers modifiers);

// Command -> Ctrl, Option -> Alt, Control -> Meta (Super), Shift -> Shift.
// Bits outside the four drop; so do Qt's keypad and group-switch flags.
Qt::KeyboardModifiers qtModifiers(quint64 macFlags);
quint64 macModifiers(Qt::KeyboardModifiers modifiers);

// The X11 modifier state for the flags; empty when a modifier it needs has no
// ModN on this server (no key gives Alt or Super).
std::optional<quint16> x11Modifiers(quint64 macFlags, const X11ModifierMasks& masks);
// The flags held in an X11 modifier state; Lock, NumLock and unknown bits drop.
quint64 macModifiersFromX11(quint16 state, const X11ModifierMasks& masks);

} // namespace KeyCodeMap
