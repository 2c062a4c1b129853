#pragma once

#include <QtGlobal>

#include <array>
#include <functional>
#include <vector>

// Where the server put Alt, Super and NumLock among Mod1..Mod5. Shift, Lock and
// Control have fixed bits; the other three depend on the keyboard mapping, so
// they are read from the server's modifier mapping instead of assumed.
struct X11ModifierMasks {
    static constexpr quint16 shift = 0x0001;
    static constexpr quint16 lock = 0x0002;
    static constexpr quint16 control = 0x0004;

    quint16 alt = 0;
    quint16 super = 0;
    quint16 numLock = 0;

    // The keycodes of each of the eight modifiers (Shift, Lock, Control, Mod1..Mod5),
    // as the server's modifier mapping lists them, and the keysyms of a keycode.
    using ModifierKeycodes = std::array<std::vector<quint8>, 8>;
    using KeysymsOfKeycode = std::function<std::vector<quint32>(quint8)>;
    static X11ModifierMasks fromMapping(const ModifierKeycodes& keycodes, const KeysymsOfKeycode& keysymsOf);

    friend bool operator==(const X11ModifierMasks&, const X11ModifierMasks&) = default;
};
