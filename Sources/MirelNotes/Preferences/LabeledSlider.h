#pragma once

#include "MirelNotes/Ui/ValueBinding.h"

#include <QWidget>

class GradientSlider;
class QLabel;

// One row of the colour picker: a one-letter label in a frame 10 wide, then a
// gradient slider over the rest of the row, 6 apart.
class LabeledSlider : public QWidget {
    Q_OBJECT

public:
    LabeledSlider(const QString& label, ValueBinding<double> value, QWidget* parent = nullptr);

    GradientSlider& slider() const { return *m_slider; }
    QLabel& label() const { return *m_label; }

private:
    QLabel* m_label;
    GradientSlider* m_slider;
};
