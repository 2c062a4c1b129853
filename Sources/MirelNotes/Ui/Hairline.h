#pragma once

#include <QWidget>

// A filled rule one pixel thick, across (Qt::Horizontal) or down
// (Qt::Vertical) its layout, in a colour its owner sets, and sets again when
// the theme changes. With an inset it starts that far in from its leading
// edge, as a list's row rules that begin after an icon column.
class Hairline : public QWidget {
    Q_OBJECT

public:
    explicit Hairline(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);
    explicit Hairline(const QColor& color, Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);
    Hairline(const QColor& color, int inset, QWidget* parent = nullptr);

    void setColor(const QColor& color);

private:
    QWidget* m_line;
};
