#pragma once

class QWidget;

// A child widget drawn at an opacity (through a graphics effect), for rows
// that dim what belongs to a hidden item.
void setWidgetOpacity(QWidget& widget, double opacity);
// 1 when none was set.
double widgetOpacity(const QWidget& widget);
