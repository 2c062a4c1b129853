#include "MirelNotes/HistoryPanels/DiffNavPill.h"

#include "MirelNotes/HistoryPanels/DiffListSummary.h"
#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Ui/SymbolIcons.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int pillTrailingPad = 10;
constexpr int pillVerticalPad = 5;
constexpr int pillChevronSide = 9;
constexpr int pillBarWidth = 4;
constexpr int pillBarHeight = 14;
constexpr int pillBarSpacing = 2;
// Room below the capsule for its shadow.
constexpr int pillShadowDrop = 2;

} // namespace

DiffNavPill::DiffNavPill(Look look, bool isAbove, QWidget* parent)
    : QAbstractButton(parent)
    , m_look(look)
    , m_isAbove(isAbove)
{
    setObjectName(isAbove ? QStringLiteral("pillAbove") : QStringLiteral("pillBelow"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void DiffNavPill::setCount(qint64 count)
{
    m_count = count;
    setText(DiffListSummary::pillText(count, m_isAbove));
    updateGeometry();
    update();
}

void DiffNavPill::setBars(const QList<QColor>& bars)
{
    m_bars = bars;
    updateGeometry();
    update();
}

void DiffNavPill::setTint(std::optional<QColor> tint)
{
    m_tint = tint;
    update();
}

void DiffNavPill::setDark(bool dark)
{
    m_dark = dark;
    update();
}

int DiffNavPill::leadingPad() const
{
    return m_look == Look::previewPane ? 6 : 10;
}

int DiffNavPill::spacing() const
{
    return m_look == Look::previewPane ? 5 : 4;
}

QFont DiffNavPill::labelFont() const
{
    return ShadeStyle::font(10, QFont::DemiBold);
}

QSize DiffNavPill::sizeHint() const
{
    const QFontMetrics metrics(labelFont());
    int width = leadingPad() + pillChevronSide + spacing() + metrics.horizontalAdvance(text()) + pillTrailingPad;
    if (!m_bars.isEmpty())
        width += int(m_bars.size()) * pillBarWidth + int(m_bars.size() - 1) * pillBarSpacing + spacing();
    const int height = std::max({metrics.height(), pillChevronSide, m_bars.isEmpty() ? 0 : pillBarHeight});
    return QSize(width, height + 2 * pillVerticalPad + pillShadowDrop);
}

// A soft shadow 2 px below, drawn by hand: the pill's holder fades it with
// an opacity effect, and effects nested inside one another draw nothing here.
void DiffNavPill::paintShadow(QPainter& painter, const QPainterPath& shape)
{
    for (int step = 1; step <= 3; ++step) {
        painter.fillPath(shape.translated(0, 2 * step / 3.0), QColor::fromRgbF(0, 0, 0, 0.12f / float(step + 1)));
    }
}

void DiffNavPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -2.5);
    QPainterPath shape;
    shape.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    paintShadow(painter, shape);
    const float level = m_dark ? 0.2f : 0.95f;
    painter.fillPath(shape, QColor::fromRgbF(level, level, level, float(ShadeStyle::regularOpacity)));
    if (m_tint) {
        QColor wash = *m_tint;
        wash.setAlphaF(0.15f);
        painter.fillPath(shape, wash);
    }
    QColor outline = m_tint.value_or(ShadeStyle::secondaryText(m_dark));
    outline.setAlphaF(outline.alphaF() * (m_look == Look::previewPane ? 0.25f : 0.18f));
    painter.setPen(QPen(outline, 0.5));
    painter.drawPath(shape);

    const double middle = capsule.center().y();
    double x = leadingPad();
    painter.setPen(Qt::NoPen);
    for (const QColor& bar : m_bars) {
        QPainterPath barShape;
        barShape.addRoundedRect(QRectF(x, middle - pillBarHeight / 2.0, pillBarWidth, pillBarHeight), 1.5, 1.5);
        painter.fillPath(barShape, bar);
        x += pillBarWidth + pillBarSpacing;
    }
    if (!m_bars.isEmpty())
        x += spacing() - pillBarSpacing;
    const QColor labelColor = m_tint.value_or(ShadeStyle::primaryText(m_dark));
    SymbolIcons::paint(painter, m_isAbove ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"),
                       QRectF(x, middle - pillChevronSide / 2.0, pillChevronSide, pillChevronSide), labelColor);
    x += pillChevronSide + spacing();
    painter.setFont(labelFont());
    painter.setPen(ShadeStyle::primaryText(m_dark));
    painter.drawText(QRectF(x, capsule.top(), width() - x, capsule.height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}
