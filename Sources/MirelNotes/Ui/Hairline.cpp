#include "Hairline.h"

#include <QHBoxLayout>
#include <QPalette>

Hairline::Hairline(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent)
    , m_line(this)
{
    if (orientation == Qt::Horizontal)
        setFixedHeight(1);
    else
        setFixedWidth(1);
    setAutoFillBackground(true);
}

Hairline::Hairline(const QColor& color, Qt::Orientation orientation, QWidget* parent)
    : Hairline(orientation, parent)
{
    setColor(color);
}

Hairline::Hairline(const QColor& color, int inset, QWidget* parent)
    : QWidget(parent)
    , m_line(new QWidget(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(inset, 0, 0, 0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed); // one pixel high in any column
    m_line->setFixedHeight(1);
    m_line->setAutoFillBackground(true);
    row->addWidget(m_line);
    setColor(color);
}

void Hairline::setColor(const QColor& color)
{
    QPalette colors = m_line->palette();
    colors.setColor(QPalette::Window, color);
    m_line->setPalette(colors);
}
