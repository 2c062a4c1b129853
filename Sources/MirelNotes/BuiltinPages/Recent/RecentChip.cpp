/*
 * Draws a small text button whose look follows one flag. The constructor fixes the text and font,
 * sizeHint measures with that same font, and paintEvent centres the text in the widget; setOn
 * stores the flag and asks for a repaint.
 */
#include "RecentChip.h"

#include <QPainter>

RecentChip::RecentChip(const QString& text, QMargins padding, QWidget* parent)
    : QAbstractButton(parent)
    , m_padding(padding)
{
    setText(text);
    QFont chipFont = font();
    chipFont.setPixelSize(10);
    chipFont.setWeight(QFont::Medium);
    setFont(chipFont);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void RecentChip::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    update();
}

QSize RecentChip::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The padding is added on both sides: text 20 wide and 12 high with margins 6, 3, 6, 3 gives
    // 32 by 18.
    return QSize(metrics.horizontalAdvance(text()), metrics.height()).grownBy(m_padding);
}

void RecentChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = palette().color(QPalette::Text);
    if (m_on) {
        QColor fill = primary;
        fill.setAlphaF(0.12);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        // Half the height makes the ends full half circles: 18 high gives a radius of 9.
        const qreal radius = height() / 2.0;
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }
    painter.setPen(m_on ? primary : palette().color(QPalette::PlaceholderText));
    painter.drawText(rect(), Qt::AlignCenter, text());
}
