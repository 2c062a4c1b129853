/*
 * Paints the three kinds of row from the roles of a model index, holding no state of its own.
 * Painting and the size hint each switch on the kind role, so a new kind must be handled in both.
 * Text and dots are placed by fixed insets from the row's rectangle, which means that the row
 * heights, the insets and the font sizes have to be changed together.
 */
#include "RecentRowDelegate.h"

#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/BuiltinPages/Recent/RecentListModel.h"

#include <QPainter>

namespace {

// Scales the alpha the colour already has instead of replacing it: a palette colour at 0.5 faded
// by 0.7 ends at 0.35, so translucent theme colours stay lighter than opaque ones.
QColor recentFaded(QColor color, qreal alpha)
{
    color.setAlphaF(color.alphaF() * alpha);
    return color;
}

constexpr int recentRowHeight = 42;
constexpr int recentSubHeaderHeight = 20;

} // namespace

int RecentRowDelegate::bucketHeaderHeight()
{
    return 28;
}

void RecentRowDelegate::paintBucketHeader(QPainter& painter, const QRect& rect, const QString& label,
                                          const QPalette& palette)
{
    painter.fillRect(rect, recentFaded(palette.color(QPalette::Button), 0.97));
    QFont font = ShadeStyle::font(9, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    painter.setFont(font);
    painter.setPen(recentFaded(palette.color(QPalette::PlaceholderText), 0.7));
    // Of the 28 pixels of height, 10 go above and 4 below, so the label is centred in the
    // remaining 14 and sits 3 pixels under the row's middle.
    painter.drawText(rect.adjusted(12, 10, -12, -4), Qt::AlignLeft | Qt::AlignVCenter, label.toUpper());
}

void RecentRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The view uses one painter for its rows; without the save and restore, the pen, brush and
    // font set here would carry over to the next row.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    switch (RecentListModel::Kind(index.data(RecentListModel::kindRole).toInt())) {
    case RecentListModel::Kind::bucketHeader:
        paintBucketHeader(*painter, option.rect, index.data().toString(), option.palette);
        break;
    case RecentListModel::Kind::workspaceHeader:
        paintWorkspaceHeader(*painter, option.rect, index, option.palette);
        break;
    case RecentListModel::Kind::note:
        paintNote(*painter, option, index);
        break;
    }
    painter->restore();
}

void RecentRowDelegate::paintWorkspaceHeader(QPainter& painter, const QRect& rect, const QModelIndex& index,
                                             const QPalette& palette)
{
    const QRect content = rect.adjusted(20, 3, -12, -3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(index.data(RecentListModel::accentRole).value<QColor>());
    painter.drawEllipse(QRectF(content.left(), content.center().y() - 2.5, 6, 6));
    painter.setFont(ShadeStyle::font(10, QFont::Medium));
    painter.setPen(recentFaded(palette.color(QPalette::PlaceholderText), 0.8));
    // The dot covers the first 6 pixels and the text starts at 11, which leaves a gap of 5.
    painter.drawText(content.adjusted(11, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
}

void RecentRowDelegate::paintNote(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // Selection is read from the model's role and not from the view's own selected state, so the
    // model must report a data change for a row to be redrawn as selected. A selected row shows no
    // hover tint.
    const bool selected = index.data(RecentListModel::selectedRole).toBool();
    const bool hovering = option.state.testFlag(QStyle::State_MouseOver);
    const QColor primary = option.palette.color(QPalette::Text);
    if (selected)
        painter.fillRect(option.rect, index.data(RecentListModel::accentRole).value<QColor>());
    else if (hovering)
        painter.fillRect(option.rect, recentFaded(primary, 0.06));
    const QRect content = option.rect.adjusted(12, 6, -12, -6);
    const QColor white(Qt::white);

    // The date comes first because its width decides what is left for the name and path. In a row
    // 300 wide the content is 276; a date of 40 plus the gap of 8 leaves 228.
    painter.setFont(ShadeStyle::font(10));
    const QString date = index.data(RecentListModel::dateRole).toString();
    const int dateWidth = painter.fontMetrics().horizontalAdvance(date);
    painter.setPen(selected ? recentFaded(white, 0.7) : recentFaded(primary, 0.4));
    painter.drawText(content.adjusted(0, 1, 0, 0), Qt::AlignRight | Qt::AlignTop, date);

    const QRect texts = content.adjusted(0, 0, -(dateWidth + 8), 0);
    painter.setFont(ShadeStyle::font(12, QFont::Medium));
    // Kept as a copy, since the painter's font changes before the path is placed and the path's
    // offset needs the height of the name's font.
    const QFontMetrics nameMetrics = painter.fontMetrics();
    painter.setPen(selected ? white : recentFaded(primary, 0.9));
    painter.drawText(texts, Qt::AlignLeft | Qt::AlignTop,
                     nameMetrics.elidedText(index.data().toString(), Qt::ElideRight, texts.width()));

    painter.setFont(ShadeStyle::font(10));
    painter.setPen(selected ? recentFaded(white, 0.7) : recentFaded(primary, 0.35));
    const QRect pathRect = texts.adjusted(0, nameMetrics.height() + 2, 0, 0);
    painter.drawText(pathRect, Qt::AlignLeft | Qt::AlignTop,
                     painter.fontMetrics().elidedText(index.data(RecentListModel::pathRole).toString(),
                                                      Qt::ElideRight, pathRect.width()));
}

// No width of its own: the list gives every row the viewport's width, and a
// wider hint would scroll sideways.
QSize RecentRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    switch (RecentListModel::Kind(index.data(RecentListModel::kindRole).toInt())) {
    case RecentListModel::Kind::bucketHeader:
        return {0, bucketHeaderHeight()};
    case RecentListModel::Kind::workspaceHeader:
        return {0, recentSubHeaderHeight};
    case RecentListModel::Kind::note:
        break;
    }
    // Reached by note rows, and also by a kind value outside the enum.
    return {0, recentRowHeight};
}
