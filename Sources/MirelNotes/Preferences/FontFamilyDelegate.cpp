#include "FontFamilyDelegate.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

namespace {

// Padding 1 above and below the name, and the list's own inset of 2 each side.
constexpr int rowPadding = 1;
constexpr int listInset = 2;
constexpr int leading = 8;

// A symbol font (dingbats, mathematical symbols, emoji) draws its own name as
// a row of its symbols, so that name is read in the interface font instead.
// A family the database does not know is left to fall back as it will.
bool drawsLatinNames(const QString& family)
{
    const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
    return systems.isEmpty()
           || (systems.contains(QFontDatabase::Latin) && !systems.contains(QFontDatabase::Symbol));
}

} // namespace

FontFamilyDelegate::FontFamilyDelegate(std::function<QString()> current, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_current(std::move(current))
{
}

QFont FontFamilyDelegate::fontFor(const QString& family) const
{
    const auto found = m_fonts.constFind(family);
    if (found != m_fonts.cend())
        return *found;
    QFont font;
    if (drawsLatinNames(family))
        font.setFamilies({family});
    font.setPixelSize(pixelSize);
    return *m_fonts.insert(family, font);
}

int FontFamilyDelegate::rowHeight() const
{
    QFont font;
    font.setPixelSize(pixelSize);
    return QFontMetrics(font).height() + 2 * (rowPadding + listInset);
}

void FontFamilyDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString family = index.data().toString();
    painter->save();
    if (family == m_current()) {
        QColor tint = option.palette.color(QPalette::Highlight);
        tint.setAlphaF(0.25f);
        painter->fillRect(option.rect, tint);
    }
    const QFont font = fontFor(family);
    painter->setFont(font);
    painter->setPen(option.palette.color(QPalette::Text));
    const QRect text = option.rect.adjusted(leading, 0, -leading, 0);
    const QString shown = QFontMetrics(font).elidedText(family, Qt::ElideRight, text.width());
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    painter->restore();
}

QSize FontFamilyDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), rowHeight());
}
