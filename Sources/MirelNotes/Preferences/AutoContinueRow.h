#pragma once

#include "MirelNotes/Ui/ValueBinding.h"

#include <QWidget>

class QLabel;
class ToggleSwitch;

// A switch for one kind of line that Return continues: its name, then the
// Markdown markers it is about in small monospaced secondary text.
class AutoContinueRow : public QWidget {
    Q_OBJECT

public:
    AutoContinueRow(const QString& label, const QString& examples, ValueBinding<bool> isOn, QWidget* parent = nullptr);

    ToggleSwitch& toggle() const { return *m_switch; }
    QLabel& examples() const { return *m_examples; }

private:
    QLabel* m_examples;
    ToggleSwitch* m_switch;
};
