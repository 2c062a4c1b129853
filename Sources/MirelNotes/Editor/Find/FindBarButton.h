#pragma once

#include <QAbstractButton>

// An icon button of the find bar: a symbol in a 22 × 22 square, brighter and
// on a faint rounded plate while the pointer is over it.
class FindBarButton : public QAbstractButton {
    Q_OBJECT

public:
    // `size`: the symbol's size in pixels.
    FindBarButton(const QString& icon, int size, QWidget* parent = nullptr);

    QString icon() const { return m_icon; }
    void setIcon(const QString& icon);
    void setDark(bool dark);
    bool isHovering() const { return m_hovering; }

    QSize sizeHint() const override { return {22, 22}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_icon;
    int m_size;
    bool m_dark = true;
    bool m_hovering = false;
};
