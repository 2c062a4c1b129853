#pragma once

#include <QAbstractButton>
#include <QPropertyAnimation>

class AppState;
class QGraphicsOpacityEffect;

// The restore button of a minimised shade without a tab bar: a child of the
// work area in its top-right corner that fades in while the pointer is over the
// work area and out when it leaves. Fully faded out it takes no clicks; every
// click beside it reaches the content below, since it covers nothing else.
class MinimizeRestoreOverlay : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int side = 28;
    static constexpr int trailingMargin = 10;
    static constexpr int topMargin = 6;

    MinimizeRestoreOverlay(AppState& appState, QWidget& workArea);

    // Whether the shade shows the control at all (minimised, at most one tab).
    void setPresent(bool present);
    bool isPresent() const { return m_present; }
    double opacity() const;
    bool hasDarkBackground() const { return m_darkBackground; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();
    void fadeIn();
    void fadeOut();

    AppState& m_appState;
    QWidget& m_workArea;
    QGraphicsOpacityEffect* m_effect;
    QPropertyAnimation m_fade;
    bool m_present = false;
    bool m_darkBackground = false;
};
