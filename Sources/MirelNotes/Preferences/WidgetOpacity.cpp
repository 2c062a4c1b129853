/*
 * Keeps a widget's opacity in its QGraphicsOpacityEffect, which is made on first use and then
 * reused.
 */
#include "WidgetOpacity.h"

#include <QGraphicsOpacityEffect>
#include <QWidget>

void setWidgetOpacity(QWidget& widget, double opacity)
{
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget.graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(&widget);
        // A widget has one effect at most: one of another kind is deleted here.
        widget.setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

double widgetOpacity(const QWidget& widget)
{
    const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(widget.graphicsEffect());
    return effect ? effect->opacity() : 1;
}
