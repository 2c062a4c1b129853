#pragma once

#include "EditorAction.h"
#include "KeyBinding.h"

#include <QHash>
#include <QString>

// The default key bindings of the 32 editor actions and the lookup every key
// handler uses. Nothing caches a binding: each key event asks again, so a change
// in the preferences takes effect with the next key press.
namespace EditorShortcuts {

// Exactly one enabled binding per action; built once, on first use.
const QHash<EditorAction, KeyBinding>& defaults();

// The user's override stored under the action's raw value, even a disabled one
// (that is how an action is switched off); else the default; else `disabled`.
KeyBinding binding(EditorAction action, const QHash<QString, KeyBinding>& overrides);

} // namespace EditorShortcuts
