#pragma once

#include <QAbstractButton>

// One of a sticky note's title-bar buttons: a 14 x 14 symbol, half strong
// until the pointer is over it. No text, help text or shortcut.
class StickyTitleButton : public QAbstractButton {
    Q_OBJECT

public:
    StickyTitleButton(const QString& icon, QWidget* parent = nullptr);

    QString symbol() const { return m_icon; }
    void setSymbol(const QString& icon);
    void setDark(bool dark);
    bool isHovering() const { return m_hovering; }

    QSize sizeHint() const override { return {14, 14}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_icon;
    bool m_dark = false;
    bool m_hovering = false;
};
