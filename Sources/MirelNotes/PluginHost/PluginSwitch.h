#pragma once

#include <QAbstractButton>
#include <QColor>

// A switch-style toggle: a rounded track with a knob, on at the right. The
// plug-in pages show values read-only, so whoever makes it decides what a
// click does.
class PluginSwitch : public QAbstractButton {
    Q_OBJECT

public:
    PluginSwitch(const QString& title, QColor onColor, QColor textColor, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_onColor;
    QColor m_textColor;
};
