/*
 * Asks for a fixed square size and paints the named symbol over the whole widget.
 */
#include "PluginSymbolView.h"

#include "MirelNotes/Ui/SymbolIcons.h"

#include <QPainter>

PluginSymbolView::PluginSymbolView(QString name, QColor color, int pixelSize, QWidget* parent)
    : QWidget(parent)
    , m_name(std::move(name))
    , m_color(color)
    , m_pixelSize(pixelSize)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize PluginSymbolView::sizeHint() const
{
    // A size of 16 asks for 18 by 18, and the symbol is painted into all of it.
    return {m_pixelSize + 2, m_pixelSize + 2};
}

void PluginSymbolView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    SymbolIcons::paint(painter, m_name, QRectF(rect()), m_color);
}
