/*
 * Lays out and paints a card of struck-through lines within a given maximum size. All measuring
 * happens once in the constructor, which cuts the lines to fit, stores them in m_shown and fixes
 * the widget's size; painting only walks the stored rows. Both derive the row height from the same
 * font, so the two calculations have to stay alike.
 */
#include "MirelNotes/HistoryPanels/GutterDeletedLinesView.h"

#include "MirelNotes/Ui/ShadeStyle.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr int deletedPadX = 10;
constexpr int deletedPadY = 7;
constexpr int deletedRowSpacing = 1;
constexpr double deletedRadius = 6;

QFont deletedLinesFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(11);
    font.setStrikeOut(true);
    return font;
}

} // namespace

GutterDeletedLinesView::GutterDeletedLinesView(const QStringList& lines, bool dark, QSize maxSize, QWidget* parent)
    : QWidget(parent)
    , m_font(deletedLinesFont())
    , m_dark(dark)
{
    const QFontMetricsF metrics(m_font);
    const double rowHeight = std::ceil(metrics.height());
    const double maxTextWidth = std::max(1, maxSize.width() - 2 * deletedPadX);
    // Solves n * rowHeight + (n - 1) * spacing <= room for n. With a maximum height of 100 and
    // rows of 14, (100 - 14 + 1) / 15 = 5.8, so 5 rows fit. At least one row is kept however small
    // the room.
    const auto fitting = qsizetype(std::max(
        1.0, std::floor((maxSize.height() - 2 * deletedPadY + deletedRowSpacing) / (rowHeight + deletedRowSpacing))));
    // When lines are left out, one row is given up for the ellipsis: 10 lines with room for 5 show
    // 4 and "…". With room for a single row only "…" remains.
    const qsizetype kept = lines.size() <= fitting ? lines.size() : fitting - 1;
    double widest = 0;
    for (qsizetype i = 0; i < kept; ++i) {
        const QString line = lines.at(i).isEmpty() ? QStringLiteral(" ") : lines.at(i);
        m_shown << metrics.elidedText(line, Qt::ElideRight, maxTextWidth);
        widest = std::max(widest, metrics.horizontalAdvance(m_shown.back()));
    }
    if (kept < lines.size())
        m_shown << QStringLiteral("\u2026");
    const int rows = int(m_shown.size());
    m_size = QSize(int(std::ceil(widest)) + 2 * deletedPadX,
                   int(rows * rowHeight + std::max(0, rows - 1) * deletedRowSpacing) + 2 * deletedPadY);
    resize(m_size);
}

QSize GutterDeletedLinesView::sizeHint() const
{
    return m_size;
}

QColor GutterDeletedLinesView::cardColor(bool dark)
{
    const float level = dark ? 0.2f : 0.95f;
    return QColor::fromRgbF(level, level, level, float(ShadeStyle::regularOpacity));
}

void GutterDeletedLinesView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Insetting by half the 0.5 px pen keeps the whole outline inside the widget.
    const QRectF card = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    QPainterPath shape;
    shape.addRoundedRect(card, deletedRadius, deletedRadius);
    painter.fillPath(shape, cardColor(m_dark));
    QColor border = ShadeStyle::secondaryText(m_dark);
    border.setAlphaF(border.alphaF() * 0.18f);
    painter.setPen(QPen(border, 0.5));
    painter.drawPath(shape);
    painter.setFont(m_font);
    painter.setPen(ShadeStyle::secondaryText(m_dark));
    const QFontMetricsF metrics(m_font);
    const double rowHeight = std::ceil(metrics.height());
    double y = deletedPadY;
    for (const QString& line : m_shown) {
        // drawText at a point takes the baseline, so the ascent is added to the row's top.
        painter.drawText(QPointF(deletedPadX, y + metrics.ascent()), line);
        y += rowHeight + deletedRowSpacing;
    }
}
