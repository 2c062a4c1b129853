#include "DefaultResultCardDelegate.h"

#include "DefaultResultColumnModel.h"
#include "PluginPalette.h"

#include "MirelNotes/Ui/ShadeStyle.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int cardPadding = 8;
constexpr int cardGap = 8;
constexpr int cardRadius = 6;
constexpr int titleToChips = 4;
constexpr int chipSpacing = 4;
constexpr int chipPaddingX = 4;
constexpr int chipPaddingY = 1;
constexpr int chipRadius = 3;

QFont titleFont()
{
    return ShadeStyle::font(13, QFont::Bold);
}

QFont chipFont()
{
    return ShadeStyle::font(10);
}

int chipHeight()
{
    return QFontMetrics(chipFont()).height() + 2 * chipPaddingY;
}

void fillRounded(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, color);
}

} // namespace

DefaultResultCardDelegate::DefaultResultCardDelegate(Theme theme, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_theme(theme)
{
}

void DefaultResultCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
    const QRect card = option.rect.adjusted(0, 0, 0, -cardGap);
    const QRect inner = card.adjusted(cardPadding, cardPadding, -cardPadding, -cardPadding);
    const QString title = index.data().toString();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    fillRounded(*painter, card, cardRadius, PluginPalette::color(m_theme, SemanticToken::surface));
    painter->setFont(titleFont());
    painter->setPen(PluginPalette::color(m_theme, SemanticToken::foreground));
    const int height = titleHeight(title, inner.width());
    painter->drawText(QRect(inner.topLeft(), QSize(inner.width(), height)),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, title);
    const QStringList chips = index.data(DefaultResultColumnModel::chipsRole).toStringList();
    paintChips(*painter, chips, inner.topLeft() + QPoint(0, height + titleToChips), inner.right());
    painter->restore();
}

QSize DefaultResultCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* view = qobject_cast<const QAbstractScrollArea*>(option.widget);
    const int width = view ? view->viewport()->width() : option.rect.width();
    int height = 2 * cardPadding + titleHeight(index.data().toString(), width - 2 * cardPadding);
    if (!index.data(DefaultResultColumnModel::chipsRole).toStringList().isEmpty())
        height += titleToChips + chipHeight();
    return {width, height + cardGap};
}

int DefaultResultCardDelegate::titleHeight(const QString& title, int width) const
{
    const QFontMetrics metrics(titleFont());
    if (title.isEmpty())
        return metrics.height();
    return metrics.boundingRect(QRect(0, 0, std::max(1, width), 1 << 20), Qt::TextWordWrap, title).height();
}

// Chips that reach the card's right edge are cut short there rather than drawn over it.
void DefaultResultCardDelegate::paintChips(QPainter& painter, const QStringList& chips, QPoint topLeft,
                                           int right) const
{
    painter.setFont(chipFont());
    const QFontMetrics metrics(chipFont());
    const QColor accent = PluginPalette::color(m_theme, SemanticToken::accent);
    int x = topLeft.x();
    for (const QString& text : chips) {
        const int wanted = metrics.horizontalAdvance(text) + 2 * chipPaddingX;
        const int width = std::min(wanted, right + 1 - x);
        if (width <= 2 * chipPaddingX)
            break;
        const QRect chip(x, topLeft.y(), width, chipHeight());
        fillRounded(painter, chip, chipRadius, PluginPalette::color(m_theme, SemanticToken::accent, 0.15));
        painter.setPen(accent);
        const QString shown = width < wanted ? metrics.elidedText(text, Qt::ElideRight, width - 2 * chipPaddingX) : text;
        painter.drawText(chip, Qt::AlignCenter, shown);
        x = chip.right() + 1 + chipSpacing;
    }
}
