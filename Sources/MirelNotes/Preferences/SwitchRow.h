#pragma once

#include "MirelNotes/Ui/ValueBinding.h"

#include <QWidget>

class QLabel;
class ToggleSwitch;

// A form row: the title on the left, a switch bound to the setting on the right.
class SwitchRow : public QWidget {
    Q_OBJECT

public:
    SwitchRow(const QString& title, ValueBinding<bool> value, QWidget* parent = nullptr);

    ToggleSwitch& toggle() const { return *m_switch; }
    QLabel& title() const { return *m_title; }

private:
    QLabel* m_title;
    ToggleSwitch* m_switch;
};
