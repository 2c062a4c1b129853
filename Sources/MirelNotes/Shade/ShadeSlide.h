#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QPointer>
#include <QPropertyAnimation>
#include <QRect>

#include <chrono>

class QWidget;

// The shade's four states and its slide. An X11 window cannot be 0 px tall,
// so a slide runs between the target frame and a 1-px frame on the top line,
// and a closed shade is hidden (hidden stands for "invisible and click-through").
// Each slide carries a generation number: a completion that arrives after the
// slide was stopped or replaced does nothing.
class ShadeSlide : public QObject {
    Q_OBJECT

public:
    enum class State { closed, opening, open, closing };
    static constexpr std::chrono::milliseconds defaultDuration{320};

    ShadeSlide(QWidget& window, std::chrono::milliseconds duration = defaultDuration, QObject* parent = nullptr);

    State state() const { return m_state; }
    bool isOpen() const { return m_state == State::opening || m_state == State::open; }
    bool isAnimating() const { return m_state == State::opening || m_state == State::closing; }
    quint64 generation() const { return m_generation; }

    // Shows the window at a 1-px frame and slides it down to `target` (ease out).
    void slideOpen(const QRect& target);
    // Slides the shown window up to a 1-px frame at `closed`'s place (ease in), then hides it.
    void slideClosed(const QRect& closed);
    // Puts the window at once where a finished slide would leave it; no signal.
    void jumpOpen(const QRect& target);
    void jumpClosed(const QRect& closed);
    // Takes the open state and leaves the window alone (window mode frames and shows it).
    void markOpen();
    // Ends a running slide at its end state: final frame, shown or hidden.
    // Emits `ended` with `interrupted` set; does nothing when no slide runs.
    void stop();

    static QEasingCurve openingCurve();
    static QEasingCurve closingCurve();

signals:
    // A slide reached its end state, by itself or through stop().
    void ended(bool opening, bool interrupted);

private:
    void run(const QRect& from, const QRect& to, const QEasingCurve& curve, State during);
    void finish(quint64 generation, bool interrupted);
    static QRect oneLine(const QRect& frame);

    QPointer<QWidget> m_window;
    QPropertyAnimation m_animation;
    State m_state = State::closed;
    quint64 m_generation = 0;
};
