#pragma once

#include "KeyboardLayout.h"

#include <QString>

// How a key combination is shown: modifier symbols, then the key's name. Key
// codes are macOS virtual key codes and modifiers macOS modifier bits, as the
// settings store them.

// "—" for no key (a negative code); otherwise ⌃ ⌥ ⇧ ⌘ for the bits present,
// always in that order, then the key's name. Other bits are not shown.
QString shortcutDisplayString(qint64 keyCode, quint64 modifiers, const KeyboardLayout& layout);
QString shortcutDisplayString(qint64 keyCode, quint64 modifiers);

// A fixed name for Return, Tab, Space, Delete, Escape, F1-F12 and the arrows;
// otherwise what the key types in the current layout, upper-cased; "?" and the
// number when the layout cannot name it.
QString shortcutKeyName(qint64 keyCode, const KeyboardLayout& layout);
QString shortcutKeyName(qint64 keyCode);
