/*
 * Paints a short message beside a warning or success symbol on a rounded, shadowed card that is
 * exactly as large as its text needs. present() is the entry for new content: it cuts the text
 * with shownText(), stores the kind and theme, then fixes the widget's size from sizeHint(). Both
 * sizeHint() and paintEvent() go through messageRect(), so the text is drawn in the same rectangle
 * it was measured for. setOpacity() leaves the layout alone and only asks for a repaint.
 */
#include "ToastView.h"

#include "MirelNotes/Renderer/SystemColors.h"
#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Ui/SymbolIcons.h"

#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int symbolSize = 14;
constexpr int spacing = 8;
constexpr int horizontalPadding = 12;
constexpr int verticalPadding = 8;
constexpr int messagePixelSize = 13;
// Measuring and drawing must share these flags, or the text would wrap differently from the size
// computed for it. The second flag lets a long word without spaces break too.
constexpr int textFlags = Qt::TextWordWrap | Qt::TextWrapAnywhere;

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
    // Finds the line break that ends the last allowed line; starting at -1 makes the first search
    // begin at 0. With a limit of 3, "a\nb\nc\nd" gives 1, 3 and then 5, so the text is cut to
    // "a\nb\nc". With fewer breaks the result is negative and only the character limit counts.
    for (qsizetype line = 0; line < maximumLines; ++line) {
        lineBreak = message.indexOf(u'\n', lineBreak + 1);
        if (lineBreak < 0)
            break;
    }
    if (lineBreak >= 0)
        end = std::min(end, lineBreak);
    if (end == message.size())
        return message;
    if (end > 0 && message.at(end - 1).isHighSurrogate())
        --end; // never half a character
    // The ellipsis comes on top of the cut, so the result can be one character longer than the
    // limit.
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
    // Needs m_message already set, since sizeHint() measures it. The update() that follows covers
    // a change of kind or theme that leaves the size as it was.
    setFixedSize(sizeHint());
    update();
}

void ToastView::setOpacity(double opacity)
{
    m_opacity = std::clamp(opacity, 0.0, 1.0);
    update();
}

// The message's own width up to the cap, where it wraps.
QRect ToastView::messageRect() const
{
    const QFontMetrics metrics(ShadeStyle::font(messagePixelSize));
    // The very tall bounds leave the height free, so that only the width makes the text wrap.
    const QRect bounds = metrics.boundingRect(QRect(0, 0, maximumMessageWidth, 1 << 20), textFlags, m_message);
    return {horizontalPadding + symbolSize + spacing, verticalPadding, std::min(bounds.width(), maximumMessageWidth),
            std::max(bounds.height(), symbolSize)};
}

QSize ToastView::sizeHint() const
{
    const QRect message = messageRect();
    // QRect::right() and bottom() are the last pixel inside, hence the + 1. A message 100 wide and
    // 16 high starts at 34, 8 and gives 133 + 1 + 12 = 146 by 23 + 1 + 8 = 32.
    return {message.right() + 1 + horizontalPadding, message.bottom() + 1 + verticalPadding};
}

void ToastView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    const double level = m_dark ? 0.17 : 0.96;
    painter.setBrush(QColor::fromRgbF(float(level), float(level), float(level), 0.94f));
    QColor edge = ShadeStyle::primaryText(m_dark);
    edge.setAlphaF(0.1f);
    painter.setPen(QPen(edge, 1));
    // The half-pixel inset keeps the whole 1-wide outline inside the widget; on the bare rectangle
    // its outer half would be clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    const PaletteColor tint = m_kind == ToastKind::warning ? SystemColors::orange() : SystemColors::green();
    const QRectF symbol(horizontalPadding, (height() - symbolSize) / 2.0, symbolSize, symbolSize);
    SymbolIcons::paint(painter, symbolName(), symbol, ShadeStyle::color(tint));
    painter.setFont(ShadeStyle::font(messagePixelSize));
    painter.setPen(ShadeStyle::primaryText(m_dark));
    painter.drawText(messageRect(), Qt::AlignLeft | Qt::AlignVCenter | textFlags, m_message);
}
