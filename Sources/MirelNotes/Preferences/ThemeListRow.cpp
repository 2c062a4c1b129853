#include "ThemeListRow.h"

#include "MirelNotes/Sidebar/SidebarThemeRow.h"
#include "MirelNotes/Ui/SymbolIcons.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int rowPaddingX = 8;
constexpr int rowPaddingY = 5;
constexpr int itemSpacing = 8;
constexpr int paletteSquareSize = 12;
constexpr int paletteSquareSpacing = 2;
constexpr int paletteStripPadding = 3;
constexpr int paletteSquareCount = 5;
constexpr int paletteStripWidth = 2 * paletteStripPadding + paletteSquareCount * paletteSquareSize + (paletteSquareCount - 1) * paletteSquareSpacing;
constexpr int paletteStripHeight = 2 * paletteStripPadding + paletteSquareSize;
constexpr int themeCheckSize = 11;
constexpr double currentTint = 0.12;

QFont themeNameFont()
{
    QFont font;
    font.setPixelSize(13);
    return font;
}

QColor themeRowTint(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

ThemeListRow::ThemeListRow(Theme theme, QWidget* parent)
    : QWidget(parent)
    , m_theme(theme)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(displayName(theme));
}

void ThemeListRow::setCurrent(bool current)
{
    m_current = current;
    update();
}

QSize ThemeListRow::sizeHint() const
{
    const int content = std::max(paletteStripHeight, QFontMetrics(themeNameFont()).height());
    return QSize(240, content + 2 * rowPaddingY);
}

void ThemeListRow::paintStrip(QPainter& painter, const QRectF& strip) const
{
    const QList<QColor> colors = SidebarThemeRow::swatchColors(m_theme);
    painter.setPen(QPen(themeRowTint(palette().color(QPalette::WindowText), 0.15), 1));
    painter.setBrush(colors.first());
    painter.drawRoundedRect(strip.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < paletteSquareCount; ++i) {
        painter.setBrush(colors.at(i));
        painter.drawRoundedRect(QRectF(strip.left() + paletteStripPadding + i * (paletteSquareSize + paletteSquareSpacing),
                                       strip.top() + paletteStripPadding, paletteSquareSize, paletteSquareSize),
                                2, 2);
    }
}

void ThemeListRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = palette().color(QPalette::Highlight);
    if (m_current)
        painter.fillRect(rect(), themeRowTint(accent, currentTint));
    const QRect content = rect().adjusted(rowPaddingX, rowPaddingY, -rowPaddingX, -rowPaddingY);
    paintStrip(painter, QRectF(content.left(), content.center().y() + 1 - paletteStripHeight / 2.0, paletteStripWidth, paletteStripHeight));
    const int nameLeft = content.left() + paletteStripWidth + itemSpacing;
    const int nameRight = content.right() + 1 - (m_current ? themeCheckSize + itemSpacing : 0);
    painter.setFont(themeNameFont());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(nameLeft, content.top(), std::max(0, nameRight - nameLeft), content.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, displayName(m_theme));
    if (m_current)
        SymbolIcons::paint(painter, QStringLiteral("checkmark"),
                           QRectF(content.right() + 1 - themeCheckSize, content.center().y() + 1 - themeCheckSize / 2.0,
                                  themeCheckSize, themeCheckSize),
                           accent);
}

void ThemeListRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit picked(m_theme);
}
