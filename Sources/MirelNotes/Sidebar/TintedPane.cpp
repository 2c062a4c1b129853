/*
 * Fills the whole widget with a colour computed from the current palette at every paint.
 */
#include "TintedPane.h"

#include <QPainter>

TintedPane::TintedPane(Tint tint, QWidget* parent)
    : QWidget(parent)
    , m_tint(std::move(tint))
{
}

void TintedPane::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), m_tint(palette()));
}
