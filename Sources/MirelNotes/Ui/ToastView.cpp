/*
 * Measures and paints the toast capsule. present() cuts the message with shownText(), stores it
 * and fixes the widget's size from sizeHint(). Both sizeHint() and paintEvent() build on
 * messageRect() and layOut(), so the text is drawn with the wrapping it was measured with. Opacity
 * is a property that an animation can drive; it changes the painting and not the layout.
 */
#include "ToastView.h"

#include "MirelNotes/Ui/SystemColors.h"
#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Ui/SymbolIcons.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int symbolSize = 14;
constexpr int spacing = 8;
constexpr int horizontalPadding = 12;
constexpr int verticalPadding = 8;
constexpr int messagePixelSize = 13;

QFont messageFont()
{
    return ShadeStyle::font(messagePixelSize);
}

} // namespace

ToastView::ToastView(const QString& message, ToastKind kind, QWidget* parent)
    : QWidget(parent)
    , m_kind(kind)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor::fromRgbF(0, 0, 0, 0.3f));
    setGraphicsEffect(shadow);
    present(message, kind, m_dark);
}

QString ToastView::shownText(const QString& message)
{
    qsizetype end = std::min(message.size(), maximumCharacters);
    qsizetype lineBreak = -1;
    // Looks for the line break that ends the last allowed line; with fewer breaks lineBreak ends
    // at -1 and only the character limit counts. For nine one-letter lines the eighth break is at
    // index 15, so the first 15 characters stay and "…" follows.
    for (qsizetype line = 0; line < maximumLines; ++line) {
        lineBreak = message.indexOf(u'\n', lineBreak + 1);
        if (lineBreak < 0)
            break;
    }
    if (lineBreak >= 0)
        end = std::min(end, lineBreak);
    if (end == message.size())
        return message;
    // A character outside the basic plane takes two UTF-16 units, and the cut may fall between
    // them.
    if (end > 0 && message.at(end - 1).isHighSurrogate())
        --end; // never half a character
    return message.left(end) + QStringLiteral("…");
}

QString ToastView::symbolName() const
{
    return m_kind == ToastKind::warning ? QStringLiteral("exclamationmark.triangle.fill")
                                        : QStringLiteral("checkmark.circle.fill");
}

void ToastView::present(const QString& message, ToastKind kind, bool dark)
{
    m_message = shownText(message);
    m_kind = kind;
    m_dark = dark;
    // Has to follow the change of m_message, from which sizeHint() measures.
    setFixedSize(sizeHint());
    update();
}

void ToastView::setOpacity(double opacity)
{
    m_opacity = std::clamp(opacity, 0.0, 1.0);
    update();
}

void ToastView::layOut(QTextLayout& layout, int width) const
{
    QString text = m_message;
    // Swaps one UTF-16 unit for one, so positions in the layout are also positions in m_message,
    // which shownLines() relies on.
    text.replace(u'\n', QChar::LineSeparator); // the layout breaks lines only there
    layout.setText(text);
    layout.setFont(messageFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal top = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width comes first: it decides which text the line takes, and so the height added
        // below.
        line.setLineWidth(width);
        line.setPosition(QPointF(0, top));
        top += line.height();
    }
    layout.endLayout();
}

QStringList ToastView::shownLines() const
{
    QTextLayout layout;
    // The same width as in paintEvent(), so the lines returned are the lines drawn.
    layOut(layout, messageRect().width());
    QStringList lines;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        lines.append(m_message.mid(line.textStart(), line.textLength()));
    }
    return lines;
}

// The message's own width up to the cap, where it wraps.
QRect ToastView::messageRect() const
{
    QTextLayout layout;
    // Lays out at the cap first to learn the width the text really needs; the rectangle then
    // shrinks to its widest line.
    layOut(layout, maximumMessageWidth);
    qreal width = 0;
    qreal height = 0;
    for (int i = 0; i < layout.lineCount(); ++i) {
        width = std::max(width, layout.lineAt(i).naturalTextWidth());
        height += layout.lineAt(i).height();
    }
    // Rounding up keeps the second layout, at this width, from wrapping earlier than the first.
    // One line of 100.4 × 16 gives a rectangle at (34, 8) of 101 × 16, and sizeHint() makes that a
    // capsule of 147 × 32. The height never drops below the symbol's.
    return {horizontalPadding + symbolSize + spacing, verticalPadding,
            std::min(int(std::ceil(width)), maximumMessageWidth), std::max(int(std::ceil(height)), symbolSize)};
}

QSize ToastView::sizeHint() const
{
    const QRect message = messageRect();
    // QRect's right() and bottom() name the last pixel inside, hence the + 1.
    return {message.right() + 1 + horizontalPadding, message.bottom() + 1 + verticalPadding};
}

void ToastView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Applies to everything painted below, and the shadow fades along because the effect derives
    // it from the painted pixels.
    painter.setOpacity(m_opacity);
    const double level = m_dark ? 0.17 : 0.96;
    painter.setBrush(QColor::fromRgbF(float(level), float(level), float(level), 0.94f));
    QColor edge = ShadeStyle::primaryText(m_dark);
    edge.setAlphaF(0.1f);
    painter.setPen(QPen(edge, 1));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    const PaletteColor tint = m_kind == ToastKind::warning ? SystemColors::orange() : SystemColors::green();
    const QRectF symbol(horizontalPadding, (height() - symbolSize) / 2.0, symbolSize, symbolSize);
    SymbolIcons::paint(painter, symbolName(), symbol, ShadeStyle::color(tint));
    const QRect message = messageRect();
    QTextLayout layout;
    layOut(layout, message.width());
    const QRectF drawn = layout.boundingRect();
    painter.setPen(ShadeStyle::primaryText(m_dark));
    // Centres the text where it is lower than the symbol, whose height is then the rectangle's.
    layout.draw(&painter, QPointF(message.left(), message.top() + (message.height() - drawn.height()) / 2));
}
