/*
 * Moves a window between a one-line frame and its full frame with one reused property animation,
 * and keeps the shade's state in step. Both slides go through run, which takes a new generation
 * number; finish then settles the state, the last frame and the visibility before it emits the
 * signal. The jumps and markOpen stop a running slide first, so that slide is still reported as
 * interrupted before their own state applies.
 */
#include "ShadeSlide.h"

#include <QWidget>

namespace {

QEasingCurve bezier(QPointF first, QPointF second)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(first, second, QPointF(1, 1));
    return curve;
}

} // namespace

ShadeSlide::ShadeSlide(QWidget& window, std::chrono::milliseconds duration, QObject* parent)
    : QObject(parent)
    , m_window(&window)
    , m_animation(&window, "geometry")
{
    m_animation.setDuration(int(duration.count()));
}

QEasingCurve ShadeSlide::openingCurve()
{
    return bezier(QPointF(0, 0), QPointF(0.58, 1)); // ease out
}

QEasingCurve ShadeSlide::closingCurve()
{
    return bezier(QPointF(0.42, 0), QPointF(1, 1)); // ease in
}

QRect ShadeSlide::oneLine(const QRect& frame)
{
    return QRect(frame.x(), frame.y(), frame.width(), 1);
}

void ShadeSlide::slideOpen(const QRect& target)
{
    m_window->setGeometry(oneLine(target));
    m_window->show();
    run(oneLine(target), target, openingCurve(), State::opening);
}

void ShadeSlide::slideClosed(const QRect& closed)
{
    // Starts from the present geometry, so closing halfway through an opening turns back from the
    // height reached.
    run(m_window->geometry(), oneLine(closed), closingCurve(), State::closing);
}

void ShadeSlide::run(const QRect& from, const QRect& to, const QEasingCurve& curve, State during)
{
    m_animation.stop();
    // The animation object is reused, so without this each slide would add one more handler to its
    // finished signal.
    m_animation.disconnect(this);
    const quint64 generation = ++m_generation;
    m_state = during;
    m_animation.setStartValue(from);
    m_animation.setEndValue(to);
    m_animation.setEasingCurve(curve);
    connect(&m_animation, &QPropertyAnimation::finished, this, [this, generation] { finish(generation, false); });
    m_animation.start();
}

void ShadeSlide::finish(quint64 generation, bool interrupted)
{
    // The state check also turns away a second call for the same generation, because the first one
    // has already left the animating states.
    if (generation != m_generation || !isAnimating())
        return;
    const bool opening = m_state == State::opening;
    m_state = opening ? State::open : State::closed;
    if (m_window) {
        m_window->setGeometry(m_animation.endValue().toRect());
        if (!opening)
            m_window->hide();
    }
    emit ended(opening, interrupted);
}

void ShadeSlide::stop()
{
    if (!isAnimating())
        return;
    // Disconnected before stopping, so that no finished signal can report this as an uninterrupted
    // end; finish is called by hand instead.
    m_animation.disconnect(this);
    m_animation.stop();
    finish(m_generation, true);
}

void ShadeSlide::jumpOpen(const QRect& target)
{
    stop();
    ++m_generation;
    m_state = State::open;
    m_window->setGeometry(target);
    m_window->show();
}

void ShadeSlide::jumpClosed(const QRect& closed)
{
    stop();
    ++m_generation;
    m_state = State::closed;
    m_window->setGeometry(oneLine(closed));
    m_window->hide();
}

void ShadeSlide::markOpen()
{
    stop();
    ++m_generation;
    m_state = State::open;
}
