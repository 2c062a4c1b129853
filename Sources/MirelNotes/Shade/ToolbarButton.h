#pragma once

#include <QAbstractButton>

class AppState;

// One button of the shade's toolbar: a 13-px symbol in a 30 × 30 square with
// rounded corners, tinted when active or hovered, with its help text.
class ToolbarButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int side = 30;

    explicit ToolbarButton(const AppState& appState, QWidget* parent = nullptr);

    void setLook(const QString& icon, const QString& helpText, bool active);
    const QString& iconName() const { return m_icon; }
    bool isActive() const { return m_active; }
    bool isHovering() const { return m_hovering; }

    QSize sizeHint() const override { return {side, side}; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    const AppState& m_appState;
    QString m_icon;
    bool m_active = false;
    bool m_hovering = false;
};
