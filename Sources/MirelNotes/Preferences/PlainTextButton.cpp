/*
 * Paints a title with no frame and sizes itself to that title; clicks and the pressed state come
 * from QAbstractButton.
 */
#include "PlainTextButton.h"

#include <QFontMetrics>
#include <QPainter>

PlainTextButton::PlainTextButton(const QString& title, const QFont& font, PreferencesStyle::Tone tone, QWidget* parent)
    : QAbstractButton(parent)
    , m_tone(tone)
{
    setText(title);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
}

QSize PlainTextButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(text()) + 2, metrics.height());
}

void PlainTextButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor color = PreferencesStyle::textColor(palette(), m_tone);
    // While pressed the tone fades further: over opaque window text, secondary goes from 0.55 to
    // 0.33.
    if (isDown())
        color.setAlphaF(color.alphaF() * 0.6f);
    painter.setPen(color);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}
