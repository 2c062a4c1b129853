/*
 * Hands the label and the binding on to SwitchRow and adds no behaviour.
 */
#include "ModeToggleRow.h"

ModeToggleRow::ModeToggleRow(const QString& label, ValueBinding<bool> isOn, QWidget* parent)
    : SwitchRow(label, std::move(isOn), parent)
{
}
