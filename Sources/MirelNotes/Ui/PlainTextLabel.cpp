#include "PlainTextLabel.h"

#include <QLabel>
#include <QPalette>

QLabel* plainTextLabel(const QString& text, const QColor& color)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color); // selectable text reads this one
    label->setPalette(palette);
    return label;
}

QLabel* plainTextLabel(const QString& text, const QFont& font, const QColor& color)
{
    QLabel* label = plainTextLabel(text, color);
    label->setFont(font);
    return label;
}
