#pragma once

#include <QAbstractButton>

// The tab bar's menu button at its left end: an upright ellipsis in a 24 x 30
// area that answers clicks over its whole rectangle.
class TabBarMenuButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int glyphSide = 10; // the 10-px bold symbol

    explicit TabBarMenuButton(QWidget* parent = nullptr);

    void setDark(bool dark);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_dark = true;
};
