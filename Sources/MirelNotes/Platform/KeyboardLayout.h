#pragma once

#include <QtGlobal>

#include <optional>

// The user's current keyboard layout, as far as key names need it.
class KeyboardLayout {
public:
    virtual ~KeyboardLayout() = default;

    // The keysym the key types without modifiers in the current layout group;
    // empty when there is no keymap or the key types nothing.
    virtual std::optional<quint32> baseKeysym(quint32 x11Keycode) const = 0;
};
