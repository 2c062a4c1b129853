#pragma once

#include "MirelNotesCore/Editing/EditorKeyDispatch.h"

#include <QKeyEvent>

// A Qt key press in the terms the key bindings are stored in: the macOS key
// code of its position, the macOS modifier bits and the characters the key
// gives without modifiers.
namespace KeyEventDescriptor {

// Qt reports Shift-Tab as its own key (Backtab), which has no position of its
// own: it reads as Tab with Shift. Under Control Qt's text is a control
// character, so a letter or digit comes from the Qt key, lower-cased (Shift,
// Control and Z give "z", as the redo row expects); other keys keep their
// printable text. Events without a scan code (synthesised ones) fall back on
// the Qt key.
KeyDescriptor describe(quint32 nativeScanCode, int qtKey, Qt::KeyboardModifiers modifiers, const QString& text);
KeyDescriptor describe(const QKeyEvent& event);

} // namespace KeyEventDescriptor
