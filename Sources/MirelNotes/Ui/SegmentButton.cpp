/*
 * Paints an unchecked segment as an ordinary tool button and a checked one by hand, as a rounded
 * fill with centred text; an icon would not appear on it.
 */
#include "SegmentButton.h"

#include <QPainter>

namespace {

constexpr double chosenCornerRadius = 4;

} // namespace

SegmentButton::SegmentButton(const QString& text, QWidget* parent)
    : QToolButton(parent)
{
    setText(text);
    setCheckable(true);
}

void SegmentButton::paintEvent(QPaintEvent* event)
{
    if (!isChecked()) {
        QToolButton::paintEvent(event);
        return;
    }
    // Active is used in an inactive window too, so the choice keeps its colour there.
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(group, QPalette::Highlight));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), chosenCornerRadius, chosenCornerRadius);
    painter.setPen(palette().color(group, QPalette::HighlightedText));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}
