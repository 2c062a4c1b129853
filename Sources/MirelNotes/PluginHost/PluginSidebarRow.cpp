/*
 * Paints one row of the list by hand and turns mouse events into signals. The state given at
 * construction picks the cursor, the colours and the trailing text, and nothing changes it later.
 * paintEvent lays the row out from both ends: the icon cell at the left, the trailing text
 * measured and set at the right, and the name elided into what is left between them. The row acts
 * on nothing itself; whoever receives its signals decides what a click or a menu does.
 */
#include "PluginSidebarRow.h"

#include "PluginTextStyles.h"

#include "MirelNotes/Ui/SymbolIcons.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

using Style = PluginTextStyles::Style;

constexpr int sidebarRowInset = 12;
constexpr int sidebarRowVerticalInset = 6;
constexpr int sidebarRowSpacing = 8;
// The 16-pixel icon is centred in an 18-pixel cell of fixed width, so the names start at the same
// left edge whatever the icon.
constexpr int sidebarIconCell = 18;
constexpr int sidebarIconFrame = 16;
constexpr double sidebarRowRadius = 4;
// A version is outside text: it never takes more than this share of the row.
constexpr double trailingShare = 0.3;

// Scales the alpha the colour already has: a colour at 0.5 faded by 0.4 ends at 0.2, not at 0.4.
QColor faded(QColor color, double factor)
{
    color.setAlphaF(color.alphaF() * factor);
    return color;
}

} // namespace

PluginSidebarRow::PluginSidebarRow(const PluginDefinition& plugin, State state, const Colors& colors, QWidget* parent)
    : QWidget(parent)
    , m_plugin(plugin)
    , m_state(state)
    , m_colors(colors)
{
    setAccessibleName(plugin.name);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(state == State::disabled ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

QColor PluginSidebarRow::iconColor() const
{
    switch (m_state) {
    case State::open:
        return m_colors.accent;
    case State::enabled:
        return m_colors.muted;
    case State::disabled:
        return faded(m_colors.muted, 0.4);
    }
    // Reached only by a value outside the enum; with no default in the switch, a compiler can
    // still warn when a new state is not handled.
    return m_colors.muted;
}

QColor PluginSidebarRow::nameColor() const
{
    return m_state == State::disabled ? faded(m_colors.muted, 0.5) : m_colors.foreground;
}

QColor PluginSidebarRow::backgroundColor() const
{
    return m_state == State::open ? faded(m_colors.accent, 0.12) : QColor(Qt::transparent);
}

QString PluginSidebarRow::trailingText() const
{
    return m_state == State::disabled ? QStringLiteral("off") : QStringLiteral("v") + m_plugin.version;
}

QString PluginSidebarRow::iconName() const
{
    return SymbolIcons::contains(m_plugin.icon) ? m_plugin.icon : QStringLiteral("puzzlepiece");
}

QSize PluginSidebarRow::sizeHint() const
{
    const int line = QFontMetrics(PluginTextStyles::font(Style::body)).height();
    // The taller of text and icon decides: a 14-pixel line gives 16 + 2 * 6 = 28 pixels. The width
    // is only a preference, as the row expands with the list.
    return QSize(200, std::max(line, sidebarIconFrame) + 2 * sidebarRowVerticalInset);
}

void PluginSidebarRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_state == State::open) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), sidebarRowRadius, sidebarRowRadius);
        painter.fillPath(shape, backgroundColor());
    }
    const QRectF content = QRectF(rect()).adjusted(sidebarRowInset, sidebarRowVerticalInset, -sidebarRowInset,
                                                   -sidebarRowVerticalInset);
    const QRectF cell(content.left(), content.top(), sidebarIconCell, content.height());
    paintIcon(painter, cell);

    const QFont trailingFont = PluginTextStyles::font(Style::caption2);
    const QFontMetrics trailingMetrics(trailingFont);
    const double textLeft = cell.right() + sidebarRowSpacing;
    // In a row 200 wide the content runs from 12 to 188 and the text starts at 12 + 18 + 8 = 38,
    // so the trailing text gets about 150 * 0.3 = 45 pixels.
    const int trailingRoom = int((content.right() - textLeft) * trailingShare);
    const QString trailing = trailingMetrics.elidedText(trailingText(), Qt::ElideRight, trailingRoom);
    // Measured after eliding, so the room a short text does not use goes to the name.
    const int trailingWidth = trailingMetrics.horizontalAdvance(trailing);
    painter.setFont(trailingFont);
    painter.setPen(m_state == State::disabled ? faded(m_colors.muted, 0.5) : m_colors.muted);
    painter.drawText(QRectF(content.right() - trailingWidth, content.top(), trailingWidth, content.height()),
                     Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, trailing);

    paintName(painter, QRectF(textLeft, content.top(), content.right() - trailingWidth - sidebarRowSpacing - textLeft,
                              content.height()));
}

void PluginSidebarRow::paintIcon(QPainter& painter, const QRectF& cell) const
{
    const QRectF frame(cell.center().x() - sidebarIconFrame / 2.0, cell.center().y() - sidebarIconFrame / 2.0,
                       sidebarIconFrame, sidebarIconFrame);
    SymbolIcons::paint(painter, iconName(), frame, iconColor());
    if (m_state != State::disabled)
        return;
    // Drawn after the icon, so that the diagonal lies over it, and centred on the same point.
    const double slash = PluginTextStyles::pixelSize(Style::caption2);
    SymbolIcons::paint(painter, QStringLiteral("line.diagonal"),
                       QRectF(frame.center().x() - slash / 2, frame.center().y() - slash / 2, slash, slash),
                       faded(m_colors.danger, 0.6));
}

void PluginSidebarRow::paintName(QPainter& painter, const QRectF& area) const
{
    const QFont font = PluginTextStyles::font(Style::body);
    const QFontMetrics metrics(font);
    // In a very narrow row the area's width turns negative; the elision then gets 0.
    const QString name = metrics.elidedText(m_plugin.name, Qt::ElideRight, std::max(0, int(area.width())));
    painter.setFont(font);
    painter.setPen(nameColor());
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
    if (m_state != State::disabled)
        return;
    // The strike-through has its own, fainter colour than the text it crosses.
    const double y = area.center().y() + 0.5;
    painter.setPen(QPen(faded(m_colors.muted, 0.4), 1));
    // Ends where the elided name ends, not at the edge of the area.
    painter.drawLine(QPointF(area.left(), y), QPointF(area.left() + metrics.horizontalAdvance(name), y));
}

void PluginSidebarRow::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go outside the row cancels the click. The base call below still uses the row after
    // the signal, so a receiver must not delete it at once.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

void PluginSidebarRow::contextMenuEvent(QContextMenuEvent* event)
{
    emit menuRequested(event->globalPos());
    // An accepted event stops here instead of going on to the parent widget.
    event->accept();
}
