/*
 * Paints the rows of the theme list, keeping nothing but a reference to the preferences, which
 * must therefore outlive the delegate. The view asks sizeHint() for a height that includes the
 * spacing between rows, and paint() takes that spacing off again before it draws. paint() reads
 * the theme from the item's data, draws the swatches and then the check mark, whose returned width
 * decides how much room is left for the name.
 */
#include "ThemeRowDelegate.h"

#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Ui/ThemePickerGeometry.h"

#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int stripLeft = 10;
constexpr QSize stripSize(70, 16);
constexpr int stripRadius = 4;
constexpr int squareSize = 10;
// Five squares end at 3 + 4 × 12 + 10 = 61 of the strip's 70 pixels; a sixth would end at 73, past
// its edge.
constexpr int squareStep = 12;
constexpr int squareInset = 3;
constexpr int nameLeft = 88;
constexpr int trailingMargin = 10;
constexpr int checkGap = 8;
const QString checkmark = QStringLiteral("\u2713");

} // namespace

ThemeRowDelegate::ThemeRowDelegate(const AppPreferences& prefs, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_prefs(prefs)
{
}

QList<QColor> ThemeRowDelegate::swatchColors(Theme theme)
{
    const ThemePalette& colors = ::palette(theme);
    return {ShadeStyle::color(colors.foreground), ShadeStyle::color(colors.heading), ShadeStyle::color(colors.code),
            ShadeStyle::color(colors.link), ShadeStyle::color(colors.list)};
}

QColor ThemeRowDelegate::amber()
{
    return QColor::fromRgbF(0.98f, 0.82f, 0.14f, 1.0f);
}

QSize ThemeRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // No width of its own: the list gives each row its viewport's width.
    return QSize(0, ThemePickerGeometry::rowHeight + ThemePickerGeometry::rowSpacing);
}

void ThemeRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto theme = Theme(index.data(themeRole).toInt());
    // Leaves the spacing at the bottom unpainted, so the highlights of neighbouring rows don't
    // touch.
    const QRect row = option.rect.adjusted(0, 0, 0, -ThemePickerGeometry::rowSpacing);
    // The view uses one painter for many rows, so the pen, brush, font and hints set here must not
    // leak into the next one.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (option.state & QStyle::State_Selected)
        painter->fillRect(row, QColor::fromRgbF(1, 1, 1, 0.12f));
    paintSwatches(*painter, row, theme);
    // Must come before the name is laid out: the width returned here shortens nameRect, and a row
    // without the mark gives that room to the name.
    const int checkWidth = theme == m_prefs.theme() ? paintCheckmark(*painter, row) : 0;
    const QFont nameFont = ShadeStyle::font(13);
    const QRect nameRect(row.left() + nameLeft, row.top(), row.width() - nameLeft - checkWidth - trailingMargin,
                         row.height());
    painter->setFont(nameFont);
    painter->setPen(Qt::white);
    painter->drawText(nameRect, Qt::AlignVCenter | Qt::AlignLeft,
                      QFontMetrics(nameFont).elidedText(displayName(theme), Qt::ElideRight, nameRect.width()));
    painter->restore();
}

void ThemeRowDelegate::paintSwatches(QPainter& painter, const QRect& row, Theme theme) const
{
    const QRect strip(QPoint(row.left() + stripLeft, row.top() + (row.height() - stripSize.height()) / 2), stripSize);
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.12f), 1));
    painter.setBrush(ShadeStyle::color(::palette(theme).background));
    // The half-pixel inset centres the 1-pixel outline on whole pixels, which keeps it crisp and
    // inside the strip.
    painter.drawRoundedRect(QRectF(strip).adjusted(0.5, 0.5, -0.5, -0.5), stripRadius, stripRadius);
    painter.setPen(Qt::NoPen);
    const QList<QColor> colors = swatchColors(theme);
    for (int i = 0; i < colors.size(); ++i) {
        painter.setBrush(colors.at(i));
        painter.drawRoundedRect(QRect(strip.left() + squareInset + squareStep * i, strip.top() + squareInset,
                                      squareSize, squareSize),
                                2, 2);
    }
}

int ThemeRowDelegate::paintCheckmark(QPainter& painter, const QRect& row) const
{
    const QFont font = ShadeStyle::font(11, QFont::DemiBold);
    const int width = QFontMetrics(font).horizontalAdvance(checkmark);
    painter.setFont(font);
    painter.setPen(amber());
    painter.drawText(QRect(row.right() - trailingMargin - width, row.top(), width, row.height()),
                     Qt::AlignVCenter | Qt::AlignLeft, checkmark);
    return width + checkGap;
}
