#pragma once

#include "MirelNotes/Ui/ValueBinding.h"

#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

// A form row with a title made from the value and a pair of buttons that step
// it down and up within a range. The title and the buttons follow the stored
// value, which may lie outside the range: nothing is written until the user
// presses a button, which then writes the value one step on, kept in the range.
class SettingStepper : public QWidget {
    Q_OBJECT

public:
    struct Range {
        qint64 minimum = 0;
        qint64 maximum = 0;
        qint64 step = 1;
    };

    SettingStepper(std::function<QString(qint64)> title, Range range, ValueBinding<qint64> value,
                   QWidget* parent = nullptr);

    QLabel& title() const { return *m_title; }
    QToolButton& decrement() const { return *m_decrement; }
    QToolButton& increment() const { return *m_increment; }

private:
    void showValue();
    void stepBy(qint64 delta);

    std::function<QString(qint64)> m_titleText;
    Range m_range;
    ValueBinding<qint64> m_value;
    QLabel* m_title;
    QToolButton* m_decrement;
    QToolButton* m_increment;
};
