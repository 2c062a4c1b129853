#pragma once

#include "MirelNotes/Ui/ValueBinding.h"

class QAbstractButton;

// Ties a checkable button (a checkbox, a switch) to a boolean setting: it
// shows the setting and follows every change of it; only the user's click or
// key writes, never the button's own updates.
void bindChecked(QAbstractButton& button, ValueBinding<bool> value);
