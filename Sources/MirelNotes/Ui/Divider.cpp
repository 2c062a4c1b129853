#include "Divider.h"

#include <QColor>
#include <QFrame>
#include <QPalette>

QFrame* makeDivider(Qt::Orientation orientation, QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(orientation == Qt::Horizontal ? QFrame::HLine : QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

QFrame* makeDivider(Qt::Orientation orientation, const QColor& color, QWidget* parent)
{
    QFrame* line = makeDivider(orientation, parent);
    QPalette colors = line->palette();
    colors.setColor(QPalette::WindowText, color);
    line->setPalette(colors);
    return line;
}

QFrame* makeFaintDivider(Qt::Orientation orientation, double strength, QWidget* parent)
{
    QColor edge = parent->palette().color(QPalette::WindowText);
    edge.setAlphaF(float(strength));
    return makeDivider(orientation, edge, parent);
}
