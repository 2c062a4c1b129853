/*
 * Draws the label's text itself, elided afresh to the current width at each paint, while the
 * layout may shrink it down to a single ellipsis.
 */
#include "MiddleElidedLabel.h"

#include <QPainter>

MiddleElidedLabel::MiddleElidedLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setToolTip(text);
    // Ignored lets the row decide the width, whatever the text's full length.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize MiddleElidedLabel::minimumSizeHint() const
{
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")), QLabel::minimumSizeHint().height()};
}

void MiddleElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect area = contentsRect();
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width()));
}
