#pragma once

#include <QObject>
#include <QTimer>
#include <QVariantAnimation>

#include <chrono>
#include <optional>

// The delays and lengths of the chrome that shrinks when the pointer leaves it.
struct ShrinkTimings {
    std::chrono::milliseconds afterAppearing{1000}; // also after a pulse
    std::chrono::milliseconds afterLeaving{100};
    std::chrono::milliseconds grow{200};
    std::chrono::milliseconds shrink{300};
};

// The expanded and compact forms of the pull tab, the awning and its strip:
// one restartable single-shot timer schedules the shrink, growing is
// immediate, and both animate `form` between 0 (expanded) and 1 (compact).
// Without `canShrink` only the hover state changes.
class ShrinkController : public QObject {
    Q_OBJECT

public:
    explicit ShrinkController(bool canShrink, ShrinkTimings timings = {}, QObject* parent = nullptr);

    bool canShrink() const { return m_canShrink; }
    bool isHovering() const { return m_hovering; }
    bool isCompact() const { return m_compact; }
    // Where the animation stands: 0 expanded … 1 compact.
    double form() const { return m_form; }
    // The delay of the pending shrink, none when nothing is scheduled.
    std::optional<std::chrono::milliseconds> pendingShrink() const;
    const ShrinkTimings& timings() const { return m_timings; }

    void appeared();
    void pointerEntered();
    // `scheduleShrink` false keeps the form (the pointer left into the top panel).
    void pointerLeft(bool scheduleShrink = true);
    void pulse();
    // Stops the timer and any animation where they stand.
    void stop();

signals:
    // The hover state or the form changed.
    void changed();

private:
    void schedule(std::chrono::milliseconds delay);
    void setCompact(bool compact);

    bool m_canShrink;
    ShrinkTimings m_timings;
    bool m_hovering = false;
    bool m_compact = false;
    double m_form = 0;
    QTimer m_timer;
    QVariantAnimation m_animation;
};
