#pragma once

#include <QObject>

class QAbstractScrollArea;
class QWheelEvent;
class QWidget;

// Keeps the mouse wheel from changing a setting by accident: over a slider,
// stepper or pop-up menu of the scope that the user has not chosen (focused by
// a click or Tab), the wheel scrolls the page around it instead. A control
// that has the focus takes the wheel as usual. Controls made later (rows
// rebuilt after a change) are covered too: the guard watches the whole
// application's events for the scope's widgets while it lives.
class ScrollWheelGuard : public QObject {
    Q_OBJECT

public:
    explicit ScrollWheelGuard(QWidget& scope);

    // Whether the wheel over this widget would change a value.
    static bool takesValueFromWheel(const QWidget& widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* guardedControl(QObject* watched) const;
    static void scrollAround(QWidget& control, const QWheelEvent& wheel);

    QWidget& m_scope;
};
