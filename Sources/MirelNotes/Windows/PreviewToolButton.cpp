#include "PreviewToolButton.h"

#include "MirelNotes/Ui/SymbolIcons.h"

#include <QPainter>

namespace {

constexpr double previewToolSymbolSide = 13;
constexpr double previewToolCornerRadius = 5;
constexpr double previewToolHoverPlate = 0.08;
constexpr double previewToolSecondary = 0.55;

} // namespace

PreviewToolButton::PreviewToolButton(const QString& icon, const QString& help, QWidget* parent)
    : QAbstractButton(parent)
    , m_icon(icon)
{
    setFixedSize(sizeHint());
    setFocusPolicy(Qt::NoFocus);
    setToolTip(help);
    setAccessibleName(help);
}

void PreviewToolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor text = palette().color(QPalette::WindowText);
    if (m_hovering) {
        QColor plate = text;
        plate.setAlphaF(float(previewToolHoverPlate));
        painter.setPen(Qt::NoPen);
        painter.setBrush(plate);
        painter.drawRoundedRect(QRectF(rect()), previewToolCornerRadius, previewToolCornerRadius);
    } else {
        text.setAlphaF(float(previewToolSecondary));
    }
    QRectF symbol(0, 0, previewToolSymbolSide, previewToolSymbolSide);
    symbol.moveCenter(QRectF(rect()).center());
    SymbolIcons::paint(painter, m_icon, symbol, text);
}

void PreviewToolButton::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PreviewToolButton::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}
