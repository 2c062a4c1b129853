#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>

// A flat button of the navigator's filter bar: a symbol and a text side by
// side on a capsule that is filled only while the button is lit. The whole
// capsule takes the click. It never takes the keyboard focus, so the search
// field keeps the keys.
class NavigatorCapsuleButton : public QAbstractButton {
    Q_OBJECT

public:
    struct Look {
        QString symbol; // none: text only
        double symbolSide = 9;
        QColor symbolColor;
        QString text;
        QFont font;
        QColor textColor;
        QColor fill = Qt::transparent;
        int horizontalPadding = 6;
        int verticalPadding = 3;
        int spacing = 3;
    };

    explicit NavigatorCapsuleButton(QWidget* parent = nullptr);

    void setLook(Look look);
    const Look& look() const { return m_look; }
    // The modifier keys held when the last click ended.
    Qt::KeyboardModifiers clickModifiers() const { return m_clickModifiers; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Look m_look;
    Qt::KeyboardModifiers m_clickModifiers;
};
