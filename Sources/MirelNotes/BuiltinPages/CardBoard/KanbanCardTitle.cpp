/*
 * Paints the title through QLabel, then repeats its line breaking with QTextLayout to find where
 * each strike line belongs.
 */
#include "KanbanCardTitle.h"

#include <QPainter>
#include <QTextLayout>

void KanbanCardTitle::setStrike(std::optional<QColor> color)
{
    // An unchanged colour needs no repaint.
    if (color == m_strike)
        return;
    m_strike = color;
    update();
}

// Lays the text out as the label's plain-text drawing does (word wrap, each
// line below the font's leading) and crosses each line shown at the font's
// strike-out height.
void KanbanCardTitle::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!m_strike || text().isEmpty())
        return;
    const QRect area = contentsRect();
    const QFontMetricsF metrics(font());
    QTextLayout layout(text(), font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QList<QTextLine> lines;
    layout.beginLayout();
    double height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides where the line breaks, so it is set before the height is read.
        line.setLineWidth(area.width());
        height += metrics.leading();
        line.setPosition(QPointF(0, height));
        height += line.height();
        lines.append(line);
    }
    layout.endLayout();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(*m_strike, 1));
    for (const QTextLine& line : lines) {
        // Lines beyond the capped height are not fully shown and get no strike.
        if (line.y() + line.height() > area.height())
            break;
        // Baseline minus strike-out height: with top 0, line y 0, ascent 11 and strikeOutPos 4,
        // the line is drawn at 7.
        const double y = area.top() + line.y() + line.ascent() - metrics.strikeOutPos();
        painter.drawLine(QPointF(area.left() + line.x(), y),
                         QPointF(area.left() + line.x() + line.naturalTextWidth(), y));
    }
}
