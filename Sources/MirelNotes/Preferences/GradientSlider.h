#pragma once

#include "MirelNotes/Ui/ValueBinding.h"

#include "MirelNotesCore/Settings/PaletteColor.h"

#include <QList>
#include <QWidget>

// A slider for a value from 0 to 1: a thin bar filled with a colour gradient
// and a round white thumb, 16 high and as wide as it is given. A press and
// every move while pressed write the value; there is no separate end action.
class GradientSlider : public QWidget {
    Q_OBJECT

public:
    explicit GradientSlider(ValueBinding<double> value, QWidget* parent = nullptr);

    // The track's colours, spread evenly from the leading to the trailing end.
    void setGradient(QList<PaletteColor> stops);
    const QList<PaletteColor>& gradient() const { return m_gradient; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void setFrom(double x);

    ValueBinding<double> m_value;
    QList<PaletteColor> m_gradient;
};
