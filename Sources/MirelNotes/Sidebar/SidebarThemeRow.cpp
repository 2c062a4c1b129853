/*
 * Paints one theme as a strip of swatches, an elided name and an optional check mark, and reports
 * hover and clicks as signals without changing a theme itself. The active flag comes from outside
 * through setActive, the hover flag from the enter and leave events, and both choose the
 * background, font and text strength in paintEvent. The layout constants below fix the strip's
 * size and thereby where the name starts.
 */
#include "SidebarThemeRow.h"

#include "DisplayText.h"
#include "SidebarStyle.h"

#include "MirelNotes/Ui/SymbolIcons.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int horizontalPadding = 12;
constexpr int verticalPadding = 6;
constexpr int spacing = 8;
constexpr int swatchSize = 10;
constexpr int swatchSpacing = 2;
constexpr int stripPadding = 3;
constexpr int swatchCount = 5;
// 2 * 3 + 5 * 10 + 4 * 2 = 64 pixels wide; the height below is 2 * 3 + 10 = 16.
constexpr int stripWidth = 2 * stripPadding + swatchCount * swatchSize + (swatchCount - 1) * swatchSpacing;
constexpr int stripHeight = 2 * stripPadding + swatchSize;
constexpr int checkSize = 10;

QColor opaque(const PaletteColor& color)
{
    return QColor::fromRgbF(float(color.r), float(color.g), float(color.b), 1.0f);
}

QFont nameFont(bool active)
{
    return SidebarStyle::font(12, active ? QFont::DemiBold : QFont::Normal);
}

} // namespace

SidebarThemeRow::SidebarThemeRow(Theme theme, QWidget* parent)
    : QWidget(parent)
    , m_theme(theme)
{
    // The fixed vertical policy holds the row at sizeHint's height while its width follows the
    // list.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QList<QColor> SidebarThemeRow::swatchColors(Theme theme)
{
    // The leading :: is needed because QWidget::palette() hides the theme function of the same
    // name inside this class.
    const ThemePalette& colors = ::palette(theme);
    // paintSwatches relies on this list: the background comes first, and there must be at least
    // swatchCount entries.
    return {opaque(colors.background), opaque(colors.foreground), opaque(colors.heading), opaque(colors.code),
            opaque(colors.link)};
}

void SidebarThemeRow::setActive(bool active)
{
    m_isActive = active;
    update();
}

QSize SidebarThemeRow::sizeHint() const
{
    // Measured with the active, bolder font whatever the state, so committing a theme does not
    // change the row's height and setActive needs only a repaint.
    const int content = std::max(stripHeight, QFontMetrics(nameFont(true)).height());
    return QSize(200, content + 2 * verticalPadding);
}

void SidebarThemeRow::paintSwatches(QPainter& painter, const QRect& strip)
{
    const QList<QColor> colors = swatchColors(m_theme);
    painter.setPen(QPen(SidebarStyle::primary(QWidget::palette(), 0.12), 1));
    // The strip is filled with the theme's background, so the first swatch blends into it and the
    // other four stand out as they would on that theme.
    painter.setBrush(colors.first());
    // The half-pixel inset keeps the one-pixel outline inside the strip and on whole pixels.
    painter.drawRoundedRect(QRectF(strip).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < swatchCount; ++i) {
        painter.setBrush(colors.at(i));
        // Each step is 12 pixels, so the third swatch (i = 2) starts 3 + 24 = 27 pixels from the
        // strip's left edge.
        painter.drawRoundedRect(QRect(strip.left() + stripPadding + i * (swatchSize + swatchSpacing),
                                      strip.top() + stripPadding, swatchSize, swatchSize),
                                2, 2);
    }
}

void SidebarThemeRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colors = QWidget::palette();
    if (m_isActive || m_hovering) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(SidebarStyle::primary(colors, m_isActive ? 0.1 : 0.04));
        painter.drawRoundedRect(QRectF(rect()).adjusted(4, 0, -4, 0), 6, 6);
    }
    const QRect content = rect().adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    paintSwatches(painter, QRect(content.left(), content.center().y() - stripHeight / 2, stripWidth, stripHeight));
    const int nameLeft = content.left() + stripWidth + spacing;
    // QRect::right() is the last pixel inside, hence the + 1. In a row 200 wide the name runs from
    // 84 to 188, or to 170 when the check mark and its gap take 18 pixels.
    const int nameRight = content.right() + 1 - (m_isActive ? checkSize + spacing : 0);
    // A very narrow row would make the width negative, so it is held at zero.
    const QRect name(nameLeft, content.top(), std::max(0, nameRight - nameLeft), content.height());
    painter.setFont(nameFont(m_isActive));
    painter.setPen(SidebarStyle::primary(colors, m_isActive ? 1.0 : 0.75));
    painter.drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                     DisplayText::elided(displayName(m_theme), nameFont(m_isActive), name.width()));
    if (m_isActive)
        SymbolIcons::paint(painter, QStringLiteral("checkmark"),
                           QRectF(content.right() + 1 - checkSize, content.center().y() - checkSize / 2.0, checkSize, checkSize),
                           SidebarStyle::accentAmber());
}

void SidebarThemeRow::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    emit entered(m_theme);
    QWidget::enterEvent(event);
}

void SidebarThemeRow::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QWidget::leaveEvent(event);
}

void SidebarThemeRow::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt sends the release to the widget that was pressed, wherever the pointer is by then. The
    // position test lets the user cancel by dragging off the row.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked(m_theme);
}
