#pragma once

#include <QWidget>

class AppState;
class KeyboardShortcutsCard;
class QGraphicsOpacityEffect;
class QPropertyAnimation;

// The reference sheet of the shade's keys over a dimmed backdrop, covering its
// parent. It fades in when built and out on `dismiss`, which then deletes it.
// A press on the backdrop or the close button clears the overlay's flag, and
// so does an Escape that no control inside the window took: it closes the
// sheet alone, not the shade behind it.
class KeyboardShortcutsOverlay : public QWidget {
    Q_OBJECT

public:
    static constexpr double backdropOpacity = 0.55;
    static constexpr int fadeMs = 150;

    KeyboardShortcutsOverlay(AppState& appState, bool escClosesShade, QWidget* parent = nullptr);

    KeyboardShortcutsCard& card() const { return *m_card; }
    // Fades out, then deletes itself; presses no longer reach it meanwhile.
    void dismiss();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fade(double to);

    AppState& m_appState;
    KeyboardShortcutsCard* m_card;
    QGraphicsOpacityEffect* m_opacity;
    QPropertyAnimation* m_fade;
};
