/*
 * Paints a row of column counts and titles by hand from a list of ready-made strings. showColumns
 * replaces that list, then asks for a new layout and a repaint. sizeHint and paintEvent walk it
 * with the same fonts and gaps, so the width asked for agrees with what is drawn. Both walks stop
 * early, so the text they measure is bounded by a width and not by the size of the board.
 */
#include "BoardColumnSummary.h"

#include "MirelNotes/BuiltinPages/BoardFile/BoardFileView.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int summaryEntrySpacing = 8;
constexpr int summaryPairSpacing = 3;
// No bar is wider: entries past it are never measured.
constexpr int summaryWidestBar = 7680;

} // namespace

BoardColumnSummary::BoardColumnSummary(QFont countFont, QFont titleFont, QColor color, QWidget* parent)
    : QWidget(parent)
    , m_countFont(std::move(countFont))
    , m_titleFont(std::move(titleFont))
    , m_color(color)
{
    setObjectName(QStringLiteral("boardSummary"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void BoardColumnSummary::showColumns(const BoardFile& board)
{
    m_entries.clear();
    m_entries.reserve(board.columns.size());
    for (const BoardFile::Column& column : board.columns)
        m_entries.append({QString::number(column.cards.size()), BoardFileView::summaryTitle(column.title)});
    // The width hint follows from the entries, so the layout must ask for it again; a repaint
    // alone would keep the old width.
    updateGeometry();
    update();
}

int BoardColumnSummary::entryWidth(const Entry& entry) const
{
    return QFontMetrics(m_countFont).horizontalAdvance(entry.count) + summaryPairSpacing
           + QFontMetrics(m_titleFont).horizontalAdvance(entry.title);
}

QSize BoardColumnSummary::sizeHint() const
{
    int width = 0;
    for (const Entry& entry : m_entries) {
        if (width >= summaryWidestBar)
            break;
        // The gap goes between entries, not before the first: widths of 40 and 50 give 40 + 8 + 50
        // = 98.
        width += (width > 0 ? summaryEntrySpacing : 0) + entryWidth(entry);
    }
    const int height = std::max(QFontMetrics(m_countFont).height(), QFontMetrics(m_titleFont).height());
    return {std::min(width, summaryWidestBar), height};
}

QSize BoardColumnSummary::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void BoardColumnSummary::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(m_color);
    const QFontMetrics countMetrics(m_countFont);
    const QFontMetrics titleMetrics(m_titleFont);
    const auto baseline = [this](const QFontMetrics& metrics) {
        // Each font is centred by its own height: in a bar 20 high, a height of 14 with an ascent
        // of 11 puts the baseline at 3 + 11 = 14.
        return (height() - metrics.height()) / 2 + metrics.ascent();
    };
    int x = 0;
    for (const Entry& entry : std::as_const(m_entries)) {
        if (x >= width())
            break;
        painter.setFont(m_countFont);
        painter.drawText(x, baseline(countMetrics), entry.count);
        x += countMetrics.horizontalAdvance(entry.count) + summaryPairSpacing;
        painter.setFont(m_titleFont);
        painter.drawText(x, baseline(titleMetrics), entry.title);
        x += titleMetrics.horizontalAdvance(entry.title) + summaryEntrySpacing;
    }
}
