#pragma once

#include "KeyboardLayout.h"

#include <QString>
#include <QStringView>

// How a key combination is shown, in the one form every view uses:
// "Ctrl+Alt+Shift+Super+Key". Key codes are macOS virtual key codes and
// modifiers macOS modifier bits, as the settings store them; the words are the
// keys they map to here (Command → Ctrl, Option → Alt, Control → Super).

// "—" for no key (a negative code); otherwise the modifier words, then the
// key's name. Other bits are not shown.
QString shortcutDisplayString(qint64 keyCode, quint64 modifiers, const KeyboardLayout& layout);
QString shortcutDisplayString(qint64 keyCode, quint64 modifiers);

// The modifier words alone, each followed by "+", always in the order Ctrl,
// Alt, Shift, Super ("Ctrl+Shift+"); empty for none. For key texts that are
// no single key ("1–5"), which the caller appends.
QString shortcutModifierText(quint64 modifiers);

// A key text written with modifier glyphs (⌘ ⌥ ⌃ ⇧ in any order, then the
// key) in the same form: "⌘⌥1–5" gives "Ctrl+Alt+1–5", "⇧⌃Tab" gives
// "Shift+Super+Tab", "⇧↩" gives "Shift+Return". The key part is kept as
// written unless it is one key glyph (↩ ⇥ ⌫ ⎋), which becomes its word; a text
// without leading glyphs ("Esc") is returned unchanged.
QString shortcutDisplayText(QStringView glyphText);

// A fixed name for Return, Tab, Space, Backspace, Esc, F1-F12 and the arrows;
// otherwise what the key types in the current layout, upper-cased; "?" and the
// number when the layout cannot name it.
QString shortcutKeyName(qint64 keyCode, const KeyboardLayout& layout);
QString shortcutKeyName(qint64 keyCode);
