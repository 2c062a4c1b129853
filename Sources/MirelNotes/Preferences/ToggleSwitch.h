#pragma once

#include <QAbstractButton>

// A two-state switch: a rounded track with a knob that sits right and takes
// the accent colour when on. Qt Widgets has none; this is a checkable button,
// so it takes keyboard focus (Space toggles it), draws a focus ring, and
// reports the user's changes through `clicked(bool)`.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT

public:
    explicit ToggleSwitch(const QString& accessibleName = {}, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
