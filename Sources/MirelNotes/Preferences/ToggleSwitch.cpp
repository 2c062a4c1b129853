/*
 * Paints a two-state switch on top of QAbstractButton, which keeps the checked, pressed and focus
 * state and turns clicks and the Space key into toggles. The code here holds no state of its own:
 * each paint reads the button's state and the palette, then draws the focus ring, the track and
 * the knob, in that order.
 */
#include "ToggleSwitch.h"

#include <QPainter>

namespace {

constexpr int switchWidth = 32;
constexpr int switchHeight = 18;
constexpr double knobInset = 2;

} // namespace

ToggleSwitch::ToggleSwitch(const QString& accessibleName, QWidget* parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(accessibleName);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ToggleSwitch::sizeHint() const
{
    // The 4 extra pixels leave 2 on each side of the track, room for the focus ring.
    return QSize(switchWidth + 4, switchHeight + 4);
}

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(QPointF(), QSizeF(switchWidth, switchHeight)).translated(2, 2);
    const double radius = track.height() / 2;
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(track.adjusted(-1, -1, 1, 1), radius + 1, radius + 1);
    }
    QColor trackColor = isChecked() ? palette().color(QPalette::Highlight) : palette().color(QPalette::Mid);
    if (!isEnabled())
        trackColor.setAlphaF(0.4f);
    painter.setPen(QPen(palette().color(QPalette::Light), 0.5));
    painter.setBrush(trackColor);
    painter.drawRoundedRect(track, radius, radius);
    const double knob = track.height() - 2 * knobInset;
    // With a 14 px knob the left edge is at 4 when off and at 34 - 2 - 14 = 18 when on.
    const double knobLeft = isChecked() ? track.right() - knobInset - knob : track.left() + knobInset;
    painter.setPen(Qt::NoPen);
    painter.setBrush(isDown() ? QColor(0xd8, 0xd8, 0xd8) : QColor(Qt::white));
    painter.drawEllipse(QRectF(knobLeft, track.top() + knobInset, knob, knob));
}
