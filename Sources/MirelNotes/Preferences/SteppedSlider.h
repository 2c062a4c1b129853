#pragma once

#include "SliderSteps.h"

#include "MirelNotes/Ui/ValueBinding.h"

#include <QWidget>

#include <functional>

class QLabel;
class QSlider;

// How a slider row shows its value: a text made from the stored value, in a
// frame of fixed width (wider when the widest value the slider reaches needs it), before the slider (left-aligned, primary colour) or
// after it (right-aligned, secondary colour).
struct SliderValueLabel {
    std::function<QString(double)> text;
    int width = 40;
    bool leading = false;
};

// A form row with a slider that snaps to steps and writes its setting while
// it is dragged. Only the user's moves write: the slider's own position is
// set with its signals blocked, because QSlider rounds and clamps a value set
// from code, and the label is always drawn from the stored value, so a value
// off the steps or out of range shows as stored and is never rewritten by
// opening the row.
class SteppedSlider : public QWidget {
    Q_OBJECT

public:
    SteppedSlider(const QString& title, SliderSteps steps, ValueBinding<double> value, SliderValueLabel label,
                  QWidget* parent = nullptr);

    QSlider& slider() const { return *m_slider; }
    QLabel& valueLabel() const { return *m_valueLabel; }

private:
    int widestText() const;
    void showValue();

    SliderSteps m_steps;
    ValueBinding<double> m_value;
    std::function<QString(double)> m_text;
    QSlider* m_slider;
    QLabel* m_valueLabel;
};
