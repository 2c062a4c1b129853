/*
 * Paints a checkable button as its title followed by a track with a round knob. QAbstractButton
 * keeps the text and the checked state and handles clicks and keys; only the size and the picture
 * are made here. Both measure the title with the same font, so the track fits in the width
 * sizeHint() asked for.
 */
#include "PluginSwitch.h"

#include <QPainter>

namespace {

constexpr int pluginSwitchTrackWidth = 30;
constexpr int pluginSwitchTrackHeight = 16;
constexpr int pluginSwitchGap = 6;

} // namespace

PluginSwitch::PluginSwitch(const QString& title, QColor onColor, QColor textColor, QWidget* parent)
    : QAbstractButton(parent)
    , m_onColor(onColor)
    , m_textColor(textColor)
{
    setText(title);
    setCheckable(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize PluginSwitch::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + pluginSwitchGap + pluginSwitchTrackWidth,
            std::max(metrics.height(), pluginSwitchTrackHeight) + 2};
}

void PluginSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(text());
    painter.setPen(m_textColor);
    painter.drawText(QRect(0, 0, textWidth, height()), Qt::AlignVCenter | Qt::AlignLeft, text());

    const QRectF track(textWidth + pluginSwitchGap, (height() - pluginSwitchTrackHeight) / 2.0, pluginSwitchTrackWidth,
                       pluginSwitchTrackHeight);
    QColor off = m_textColor;
    off.setAlphaF(0.25);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? m_onColor : off);
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // A track 16 high gives a knob of 12, kept 2 pixels from the edges: it starts 2 pixels into
    // the track when off and 30 - 2 - 12 = 16 when on.
    const qreal knob = track.height() - 4;
    const qreal knobLeft = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(knobLeft, track.top() + 2, knob, knob));
}
