/*
 * Draws both looks of the switch on top of QAbstractButton, which keeps the checked, pressed and
 * focus states. Whether m_colors is set decides the look everywhere: in the size, the track's
 * place, its colour and the painting. trackRect() and sizeHint() measure the title in the same
 * way, so the track ends at the right edge of the hinted width.
 */
#include "ToggleSwitch.h"

#include <QPainter>

#include <algorithm>

namespace {

// The plain switch.
constexpr QSizeF plainTrack(32, 18);
constexpr double plainMargin = 2; // room for the focus ring
constexpr float disabledTrackAlpha = 0.4f;

// The titled switch.
constexpr QSizeF titledTrack(30, 16);
constexpr int titleGap = 6;
constexpr float offTrackAlpha = 0.25f;

constexpr double knobInset = 2;

} // namespace

ToggleSwitch::ToggleSwitch(const QString& accessibleName, QWidget* parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    // This look draws no text, so the name is what assistive tools have to announce.
    setAccessibleName(accessibleName);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

ToggleSwitch::ToggleSwitch(const QString& title, Colors colors, QWidget* parent)
    : QAbstractButton(parent)
    , m_colors(colors)
{
    setText(title);
    setCheckable(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ToggleSwitch::sizeHint() const
{
    // The margin on both sides makes 36 × 22 of the 32 × 18 track.
    if (!m_colors)
        return (plainTrack + QSizeF(2 * plainMargin, 2 * plainMargin)).toSize();
    // A title 50 wide and 17 high gives 50 + 6 + 30 = 86 by 17 + 2 = 19, with the track starting
    // at x = 56.
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + titleGap + int(titledTrack.width()),
            std::max(metrics.height(), int(titledTrack.height())) + 2};
}

QRectF ToggleSwitch::trackRect() const
{
    if (!m_colors)
        return {QPointF(plainMargin, plainMargin), plainTrack};
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text());
    return {QPointF(textWidth + titleGap, (height() - titledTrack.height()) / 2), titledTrack};
}

QColor ToggleSwitch::trackColor() const
{
    if (m_colors) {
        QColor off = m_colors->text;
        off.setAlphaF(offTrackAlpha);
        return isChecked() ? m_colors->on : off;
    }
    QColor color = palette().color(isChecked() ? QPalette::Highlight : QPalette::Mid);
    if (!isEnabled())
        color.setAlphaF(disabledTrackAlpha);
    return color;
}

void ToggleSwitch::paintFocusRing(QPainter& painter, const QRectF& track) const
{
    const double radius = track.height() / 2;
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.setBrush(Qt::NoBrush);
    // The 2-pixel pen is centred 1 pixel outside the track, so the ring covers exactly the
    // plainMargin around it; a wider ring would be clipped by the widget.
    painter.drawRoundedRect(track.adjusted(-1, -1, 1, 1), radius + 1, radius + 1);
}

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = trackRect();
    const double radius = track.height() / 2;
    if (m_colors) {
        painter.setPen(m_colors->text);
        painter.drawText(QRectF(0, 0, track.left() - titleGap, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        painter.setPen(Qt::NoPen);
    } else {
        // Drawn before the track, so the track and its outline stay on top.
        if (hasFocus())
            paintFocusRing(painter, track);
        painter.setPen(QPen(palette().color(QPalette::Light), 0.5));
    }
    painter.setBrush(trackColor());
    painter.drawRoundedRect(track, radius, radius);
    const double knob = track.height() - 2 * knobInset;
    // The knob keeps the same inset at either end. In the plain switch it is 18 - 4 = 14 wide and
    // its left edge goes from 4 when off to 34 - 2 - 14 = 18 when on.
    const double knobLeft = isChecked() ? track.right() - knobInset - knob : track.left() + knobInset;
    painter.setPen(Qt::NoPen);
    const bool pressed = !m_colors && isDown();
    painter.setBrush(pressed ? QColor(0xd8, 0xd8, 0xd8) : QColor(Qt::white));
    painter.drawEllipse(QRectF(knobLeft, track.top() + knobInset, knob, knob));
}
