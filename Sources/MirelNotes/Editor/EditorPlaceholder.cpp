#include "EditorPlaceholder.h"

#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Ui/SymbolIcons.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int symbolSize = 40;
constexpr int spacing = 12;

QColor faded(bool dark, double opacity)
{
    QColor color = ShadeStyle::primaryText(dark);
    color.setAlphaF(float(opacity));
    return color;
}

} // namespace

EditorPlaceholder::EditorPlaceholder(bool dark, QWidget* parent)
    : QWidget(parent)
    , m_dark(dark)
{
    setAccessibleName(message());
}

void EditorPlaceholder::setDark(bool dark)
{
    m_dark = dark;
    update();
}

// The symbol and the text stacked and centred together.
void EditorPlaceholder::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFont font = ShadeStyle::font(14);
    const QFontMetrics metrics(font);
    const int height = symbolSize + spacing + metrics.height();
    const int top = (this->height() - height) / 2;
    const QRectF symbol((width() - symbolSize) / 2.0, top, symbolSize, symbolSize);
    SymbolIcons::paint(painter, QStringLiteral("note.text"), symbol, faded(m_dark, 0.2));
    painter.setFont(font);
    painter.setPen(faded(m_dark, 0.35));
    painter.drawText(QRect(0, top + symbolSize + spacing, width(), metrics.height()), Qt::AlignHCenter | Qt::AlignTop,
                     message());
}
