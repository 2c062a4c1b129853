/*
 * Draws outline rows straight from a vector of OutlineRow, using the model index only for its row
 * number. The vector is held by reference, so its owner has to keep it alive and in the same order
 * as the model's rows.
 */
#include "MirelNotes/HistoryPanels/OutlineRowDelegate.h"

#include "MirelNotes/Ui/ShadeStyle.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int outlineRowVerticalPad = 4;
constexpr int outlineRowTrailingPad = 12;

} // namespace

OutlineRowDelegate::OutlineRowDelegate(const std::vector<OutlineRow>& rows, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_rows(rows)
    , m_markerFont(QFontDatabase::systemFont(QFontDatabase::FixedFont))
{
    m_markerFont.setPixelSize(9);
    m_markerFont.setWeight(QFont::Medium);
}

// Measures with the medium weight for every row, so all rows get one height whatever their level.
// The width of 0 leaves the horizontal size to the view.
QSize OutlineRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(0, QFontMetrics(ShadeStyle::font(11, QFont::Medium)).height() + 2 * outlineRowVerticalPad);
}

void OutlineRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Guards against a model that has more rows than the vector, for which nothing is drawn.
    if (!index.isValid() || size_t(index.row()) >= m_rows.size())
        return;
    const OutlineRow& row = m_rows[size_t(index.row())];
    const QRect rect = option.rect;
    painter->save();
    QColor markerColor = ShadeStyle::secondaryText(m_dark);
    markerColor.setAlphaF(markerColor.alphaF() * 0.45f);
    painter->setFont(m_markerFont);
    painter->setPen(markerColor);
    const int markerLeft = rect.left() + row.indent;
    painter->drawText(QRect(markerLeft, rect.top(), OutlineRow::markerWidth, rect.height()),
                      Qt::AlignRight | Qt::AlignVCenter, row.marker);
    const int textLeft = markerLeft + OutlineRow::markerWidth + OutlineRow::markerGap;
    const QFont font = ShadeStyle::font(11, row.weight);
    // With a row from x = 0 to 199 and a level 3 heading, the indent is 20, the marker column ends
    // at 40 and the text starts at 45, which leaves 199 - 12 - 45 = 142. A deep indent in a narrow
    // view would go negative, hence the floor of 0.
    const int width = std::max(0, rect.right() - outlineRowTrailingPad - textLeft);
    painter->setFont(font);
    painter->setPen(row.primaryColor ? ShadeStyle::primaryText(m_dark) : ShadeStyle::secondaryText(m_dark));
    painter->drawText(QRect(textLeft, rect.top(), width, rect.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(font).elidedText(row.text, Qt::ElideRight, width));
    painter->restore();
}
