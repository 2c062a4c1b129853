#pragma once

#include <QAbstractButton>

// A square button that is just a symbol: it changes colour, and may show a
// faint rounded plate, while the pointer is over it. It never takes the
// keyboard focus, so the fields and views around it keep the keys.
class HoverSymbolButton : public QAbstractButton {
    Q_OBJECT

public:
    struct Look {
        int side = 22;           // the square's side
        double symbolSide = 13;  // the symbol's square, centred in it
        double plateAlpha = 0;   // the hover plate's opacity over the hover colour; 0: none
        double plateRadius = 0;
    };

    HoverSymbolButton(const QString& symbol, Look look, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol);
    bool isHovering() const { return m_hovering; }

    QSize sizeHint() const override { return {m_look.side, m_look.side}; }

protected:
    // The symbol's colour at rest and under the pointer (also the plate's).
    virtual QColor tint(bool hovering) const = 0;

    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_symbol;
    Look m_look;
    bool m_hovering = false;
};
