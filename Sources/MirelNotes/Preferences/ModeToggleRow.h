#pragma once

#include "SwitchRow.h"

// One editor mode's switch for a per-mode setting (line numbers, visible
// whitespace): the mode's name as the title, shown as written.
class ModeToggleRow : public SwitchRow {
    Q_OBJECT

public:
    ModeToggleRow(const QString& label, ValueBinding<bool> isOn, QWidget* parent = nullptr);
};
