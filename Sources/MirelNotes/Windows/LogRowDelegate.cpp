#include "LogRowDelegate.h"

#include "LogListModel.h"
#include "LogRowStyle.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int logTagTextPadding = 5;
constexpr int logTagVerticalPadding = 1;

} // namespace

LogRowDelegate::LogRowDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
    , m_font(QFontDatabase::systemFont(QFontDatabase::FixedFont))
{
    m_font.setPixelSize(11); // logical pixels, as everywhere in the application
}

QSize LogRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    const QFontMetrics metrics(m_font);
    return {option.rect.width(), metrics.height() + 2 * (verticalPadding + logTagVerticalPadding)};
}

void LogRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    painter->setFont(m_font);
    painter->setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(m_font);
    QRect cell = option.rect.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);

    QRect time = cell;
    time.setWidth(timeWidth);
    painter->setPen(LogRowStyle::secondaryText());
    painter->drawText(time, Qt::AlignLeft | Qt::AlignVCenter, index.data(LogListModel::timeRole).toString());
    cell.setLeft(time.right() + 1 + spacing);

    QRect tag = cell;
    tag.setWidth(tagWidth);
    paintTag(*painter, tag, index);
    cell.setLeft(tag.right() + 1 + spacing);

    const QString symbol = index.data(LogListModel::symbolRole).toString();
    QRect symbolCell = cell;
    symbolCell.setWidth(metrics.horizontalAdvance(symbol));
    painter->setPen(index.data(LogListModel::symbolColorRole).value<QColor>());
    painter->drawText(symbolCell, Qt::AlignLeft | Qt::AlignVCenter, symbol);
    cell.setLeft(symbolCell.right() + 1 + spacing);

    painter->setPen(index.data(LogListModel::messageColorRole).value<QColor>());
    const QString message = metrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, cell.width());
    painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, message);
    painter->restore();
}

// The category on a capsule as wide as its text, centred in the tag's column.
void LogRowDelegate::paintTag(QPainter& painter, const QRect& cell, const QModelIndex& index) const
{
    const QFontMetrics metrics(m_font);
    const QString text = index.data(LogListModel::categoryRole).toString();
    const int advance = metrics.horizontalAdvance(text);
    const int width = std::min(advance + 2 * logTagTextPadding, cell.width());
    QRectF capsule(0, 0, width, metrics.height() + 2 * logTagVerticalPadding);
    capsule.moveCenter(QRectF(cell).center());
    painter.setPen(Qt::NoPen);
    painter.setBrush(index.data(LogListModel::categoryColorRole).value<QColor>());
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.setPen(LogRowStyle::primaryText());
    const int room = width - 2 * logTagTextPadding;
    const QString shown = advance <= room ? text : metrics.elidedText(text, Qt::ElideRight, room);
    painter.drawText(capsule, Qt::AlignCenter | Qt::TextDontClip, shown);
}
