/*
 * Switches between an expanded and a compact form, with a timer that delays the shrinking and an
 * animation that carries m_form there. The pointer and pulse calls start or stop the timer, and
 * both its timeout and the growing end in setCompact. m_compact is the goal and flips at once,
 * while m_form follows it step by step.
 */
#include "ShrinkController.h"

#include "MirelNotes/Ui/ShadeAnimation.h"

ShrinkController::ShrinkController(bool canShrink, ShrinkTimings timings, QObject* parent)
    : QObject(parent)
    , m_canShrink(canShrink)
    , m_timings(timings)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { setCompact(true); });
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_form = value.toDouble();
        emit changed();
    });
}

std::optional<std::chrono::milliseconds> ShrinkController::pendingShrink() const
{
    if (!m_timer.isActive())
        return std::nullopt;
    // The whole delay, not the time left: 1000 ms stays 1000 until the timer fires.
    return std::chrono::milliseconds(m_timer.interval());
}

void ShrinkController::appeared()
{
    if (m_canShrink)
        schedule(m_timings.afterAppearing);
}

void ShrinkController::pointerEntered()
{
    m_hovering = true;
    if (m_canShrink) {
        // A shrink still pending would otherwise fire under the pointer.
        m_timer.stop();
        setCompact(false);
    }
    emit changed();
}

void ShrinkController::pointerLeft(bool scheduleShrink)
{
    m_hovering = false;
    if (m_canShrink && scheduleShrink)
        schedule(m_timings.afterLeaving);
    emit changed();
}

void ShrinkController::pulse()
{
    // A pulse does not look at the hover: it shrinks again later even under the pointer.
    if (!m_canShrink)
        return;
    m_timer.stop();
    setCompact(false);
    schedule(m_timings.afterAppearing);
}

void ShrinkController::stop()
{
    m_timer.stop();
    m_animation.stop();
}

void ShrinkController::schedule(std::chrono::milliseconds delay)
{
    // One pending shrink at a time: a new one replaces the previous one.
    m_timer.start(delay);
}

void ShrinkController::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    m_animation.stop();
    // Turning back starts from the form reached but takes the full time: with the default timings,
    // growing from 0.4 to 0 still lasts 200 ms.
    m_animation.setStartValue(m_form);
    m_animation.setEndValue(compact ? 1.0 : 0.0);
    m_animation.setDuration(int((compact ? m_timings.shrink : m_timings.grow).count()));
    m_animation.setEasingCurve(compact ? ShadeAnimation::easeInOut() : ShadeAnimation::easeOut());
    m_animation.start();
    emit changed();
}
