#pragma once

#include <QAbstractButton>

// A tab's close button: a small bold cross, brighter and on a faint circle
// while the pointer is over it.
class TabCloseButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int side = 14;

    explicit TabCloseButton(QWidget* parent = nullptr);

    void setDark(bool dark);
    bool isHovering() const { return m_hovering; }
    QSize sizeHint() const override { return {side, side}; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_dark = true;
    bool m_hovering = false;
};
