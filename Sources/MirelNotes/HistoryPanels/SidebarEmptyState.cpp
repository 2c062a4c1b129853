/*
 * Paints a symbol and a wrapped message as one centred block. The setters store a value and
 * request a repaint, and the layout is worked out afresh in paintEvent(), so it follows any change
 * of size.
 */
#include "MirelNotes/HistoryPanels/SidebarEmptyState.h"

#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Ui/SymbolIcons.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace {

constexpr double sidebarEmptySymbolSide = 28;
constexpr double sidebarEmptySpacing = 8;

} // namespace

SidebarEmptyState::SidebarEmptyState(const QString& symbol, const QString& message, QWidget* parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_message(message)
{
    setAccessibleName(message);
}

void SidebarEmptyState::setColor(const QColor& color)
{
    m_color = color;
    update();
}

// The accessible name is set along with the text, because the message is only painted and there is
// no label to read it from.
void SidebarEmptyState::setMessage(const QString& message)
{
    m_message = message;
    setAccessibleName(message);
    update();
}

void SidebarEmptyState::setSideMargin(int margin)
{
    m_sideMargin = margin;
    update();
}

void SidebarEmptyState::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = ShadeStyle::font(11);
    const QFontMetricsF metrics(font);
    const double textWidth = std::max(1, width() - 2 * m_sideMargin);
    // Measures with the same font, width and flags as the drawing below, so both wrap alike. The
    // height of 10000 is just ample room.
    const QRectF textBounds = metrics.boundingRect(QRectF(0, 0, textWidth, 10000),
                                                   Qt::AlignHCenter | Qt::TextWordWrap, m_message);
    const double total = sidebarEmptySymbolSide + sidebarEmptySpacing + textBounds.height();
    // In a widget 300 high with text 28 high, the block is 28 + 8 + 28 = 64, so the symbol starts
    // at 118 and the text at 154.
    const double top = (height() - total) / 2;
    QColor faint = m_color;
    faint.setAlphaF(m_color.alphaF() * 0.3f);
    SymbolIcons::paint(painter, m_symbol,
                       QRectF((width() - sidebarEmptySymbolSide) / 2, top, sidebarEmptySymbolSide,
                              sidebarEmptySymbolSide),
                       faint);
    painter.setFont(font);
    painter.setPen(m_color);
    painter.drawText(QRectF(m_sideMargin, top + sidebarEmptySymbolSide + sidebarEmptySpacing, textWidth,
                            textBounds.height()),
                     Qt::AlignHCenter | Qt::TextWordWrap, m_message);
}
