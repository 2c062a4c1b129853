#pragma once

#include <QToolButton>

// The sort-order control of the bottom bar: the bar buttons' look with the
// up-down arrows; Qt's tool button opens its menu on a press, and no menu
// arrow is drawn.
class SidebarSortMenuLabel : public QToolButton {
    Q_OBJECT

public:
    static constexpr auto symbol = "arrow.up.arrow.down";

    explicit SidebarSortMenuLabel(QMenu* menu, QWidget* parent = nullptr);

    bool isHovering() const { return m_hovering; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_hovering = false;
};
