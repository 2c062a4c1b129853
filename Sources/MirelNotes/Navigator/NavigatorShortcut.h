#pragma once

#include "MirelNotesCore/Settings/KeyBinding.h"

#include <QChar>
#include <QKeySequence>
#include <QString>

#include <optional>

// A user's key binding as a menu shortcut. Bindings store a key position and
// modifier bits; a menu item needs a key and modifiers. Only the character
// keys of the US layout (letters, digits, punctuation, not the grave accent
// and not the keypad) become shortcuts; Return, Escape, the arrows and
// unknown codes do not. Of the modifier bits only Ctrl, Alt, Shift and Super
// count.
namespace NavigatorShortcut {

struct Shortcut {
    QKeySequence sequence;
    // The "Ctrl+Alt+Shift+Super+Key" text the menu shows.
    QString text;
};

// The character the key at the code types on a US layout without modifiers.
std::optional<QChar> usChar(qint64 keyCode);

// None for a disabled binding, a negative code or a key without a character.
std::optional<Shortcut> forBinding(const KeyBinding& binding);

} // namespace NavigatorShortcut
