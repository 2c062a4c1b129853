#pragma once

#include <QAbstractButton>

// A toolbar button of the image preview: a 26 x 26 symbol that turns from the
// secondary to the primary text colour, over a faint rounded plate, while the
// pointer is over it. It never takes the keyboard focus, so the arrow keys
// stay with the preview's commands.
class PreviewToolButton : public QAbstractButton {
    Q_OBJECT

public:
    PreviewToolButton(const QString& icon, const QString& help, QWidget* parent = nullptr);

    QString symbol() const { return m_icon; }
    bool isHovering() const { return m_hovering; }

    QSize sizeHint() const override { return {26, 26}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_icon;
    bool m_hovering = false;
};
