#pragma once

#include <QAbstractButton>

class QPainter;

// A square control of the sidebar's bottom bar: a symbol in a 28 × 28 box,
// secondary at rest and primary on a faint rounded square under the pointer.
class SidebarBarButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int side = 28;

    explicit SidebarBarButton(QString symbol, QWidget* parent = nullptr);

    const QString& symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol);
    bool isHovering() const { return m_hovering; }

    QSize sizeHint() const override { return QSize(side, side); }

    // The look shared with the sort menu's control.
    static void paintLook(QPainter& painter, const QString& symbol, bool hovering, const QPalette& palette);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_symbol;
    bool m_hovering = false;
};
