/*
 * Draws the rows of the version list from the item roles, and asks the isPicked function, not the
 * view's selection, whether a row is highlighted. That function is called for each painted row, so
 * it has to be set and quick. sizeHint() and paint() work out the text height in the same way and
 * have to be changed together.
 */
#include "MirelNotes/HistoryPanels/RevisionRowDelegate.h"

#include "MirelNotes/Ui/ShadeStyle.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int revisionRowSidePad = 12;
constexpr int revisionRowVerticalPad = 5;
constexpr int revisionDotSide = 8;
constexpr int revisionRowSpacing = 8;
constexpr int revisionLineSpacing = 1;

} // namespace

RevisionRowDelegate::RevisionRowDelegate(std::function<bool(const QString&)> isPicked, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_isPicked(std::move(isPicked))
    , m_labelFont(ShadeStyle::font(11))
    , m_dateFont(ShadeStyle::font(10))
    , m_badgeFont(ShadeStyle::font(9))
    , m_accent(QColor::fromRgbF(0.2f, 0.5f, 1.0f))
{
}

// Only stores the values; the view has to repaint before they show.
void RevisionRowDelegate::setColors(bool dark, const QColor& accent)
{
    m_dark = dark;
    m_accent = accent;
}

// A row without a date is one line high. With a label of 14 and a date of 12, the height is 14 + 1
// + 12 + 2 * 5 = 37.
QSize RevisionRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    int height = QFontMetrics(m_labelFont).height();
    if (!index.data(dateRole).toString().isEmpty())
        height += revisionLineSpacing + QFontMetrics(m_dateFont).height();
    return QSize(0, height + 2 * revisionRowVerticalPad);
}

void RevisionRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect row = option.rect;
    const bool picked = m_isPicked(index.data(idRole).toString());
    const QColor secondary = ShadeStyle::secondaryText(m_dark);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The tint goes first so that the dot, badge and text lie on top of it.
    if (picked) {
        QColor tint = m_accent;
        tint.setAlphaF(0.15f);
        painter->fillRect(row, tint);
    }
    QColor dot = secondary;
    dot.setAlphaF(secondary.alphaF() * 0.5f);
    painter->setPen(Qt::NoPen);
    painter->setBrush(picked ? m_accent : dot);
    const int left = row.left() + revisionRowSidePad;
    // center() names a whole pixel, and the added half aims at that pixel's middle: a row 25 high
    // from y = 0 has its centre at 12, so the dot spans 8.5 to 16.5.
    painter->drawEllipse(QRectF(left, row.center().y() - revisionDotSide / 2.0 + 0.5, revisionDotSide, revisionDotSide));

    // The right limit for the text, moved left if there is a badge. With a limit of 287 and a
    // badge text 35 wide, the box starts at 287 - 35 - 8 = 244 and the text has to end by 236.
    int right = row.right() - revisionRowSidePad;
    if (index.data(isCurrentRole).toBool()) {
        const QString badge = QStringLiteral("current");
        const QFontMetrics metrics(m_badgeFont);
        const QRectF box(right - metrics.horizontalAdvance(badge) - 8, row.center().y() - metrics.height() / 2.0 - 1,
                         metrics.horizontalAdvance(badge) + 8, metrics.height() + 2);
        QColor fill = secondary;
        fill.setAlphaF(0.12f);
        QPainterPath rounded;
        rounded.addRoundedRect(box, 3, 3);
        painter->fillPath(rounded, fill);
        painter->setFont(m_badgeFont);
        painter->setPen(secondary);
        painter->drawText(box, Qt::AlignCenter, badge);
        right = int(box.left()) - revisionRowSpacing;
    }

    const int textLeft = left + revisionDotSide + revisionRowSpacing;
    const QFontMetrics labelMetrics(m_labelFont);
    const QString date = index.data(dateRole).toString();
    int height = labelMetrics.height();
    if (!date.isEmpty())
        height += revisionLineSpacing + QFontMetrics(m_dateFont).height();
    // Centres the one or two lines as a block, so a row taller than its size hint still looks
    // balanced.
    const int top = row.top() + (row.height() - height) / 2;
    const int width = std::max(0, right - textLeft);
    painter->setFont(m_labelFont);
    painter->setPen(ShadeStyle::primaryText(m_dark));
    painter->drawText(QRect(textLeft, top, width, labelMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      labelMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, width));
    if (!date.isEmpty()) {
        painter->setFont(m_dateFont);
        painter->setPen(secondary);
        painter->drawText(QRect(textLeft, top + labelMetrics.height() + revisionLineSpacing, width,
                                QFontMetrics(m_dateFont).height()),
                          Qt::AlignLeft | Qt::AlignVCenter, date);
    }
    painter->restore();
}
