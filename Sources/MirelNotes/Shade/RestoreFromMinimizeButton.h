#pragma once

#include <QAbstractButton>

class AppState;

// The small button at the end of a minimised shade's tab bar that brings the
// toolbar and sidebar back.
class RestoreFromMinimizeButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int side = 24;

    explicit RestoreFromMinimizeButton(AppState& appState, QWidget* parent = nullptr);

    bool isHovering() const { return m_hovering; }
    QSize sizeHint() const override { return {side, side}; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    AppState& m_appState;
    bool m_hovering = false;
};
