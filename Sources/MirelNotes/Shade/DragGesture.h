#pragma once

#include <QPointF>

#include <optional>
#include <vector>

// What a gesture on the pull tab or the awning asks for.
struct DragOutput {
    enum class Kind {
        resizeStep,      // `delta`: the downward travel since the press
        horizontalStep,  // `delta`: the sideways travel since the press
        showGhost,       // `point`: where the pointer is; `x`: the press inside the view
        moveGhost,       // `point`: where the pointer is
        tearOff,         // `x`: the press inside the view; `point`: the release
        resizeEnded,
        horizontalEnded,
        tap,             // `x`: the press inside the view
    };
    Kind kind;
    double delta = 0;
    double x = 0;
    QPointF point;

    static DragOutput resizeStep(double down) { return {Kind::resizeStep, down, 0, {}}; }
    static DragOutput horizontalStep(double across) { return {Kind::horizontalStep, across, 0, {}}; }
    static DragOutput showGhost(double x, QPointF at) { return {Kind::showGhost, 0, x, at}; }
    static DragOutput moveGhost(QPointF at) { return {Kind::moveGhost, 0, 0, at}; }
    static DragOutput tearOff(double x, QPointF release) { return {Kind::tearOff, 0, x, release}; }
    static DragOutput resizeEnded() { return {Kind::resizeEnded, 0, 0, {}}; }
    static DragOutput horizontalEnded() { return {Kind::horizontalEnded, 0, 0, {}}; }
    static DragOutput tap(double x) { return {Kind::tap, 0, x, {}}; }

    bool operator==(const DragOutput&) const = default;
};

// Tells a click from a drag on the pull tab, locks a drag to one axis and
// turns it into steps. Positions are global logical pixels with y growing
// downwards. More than `decideDistance` of travel decides a drag (sideways
// counts only with `canShrink`; without it every drag is vertical); more than
// `tearOffDistance` downwards starts a tear-off when the owner offers one.
//
// Nothing is posted before a drag is decided when the axis is free, so a
// click with a little jitter stays a click; every gesture that posted a
// resize step ends with exactly one resize end, before any tap.
class DragGesture {
public:
    static constexpr double decideDistance = 2;
    static constexpr double tearOffDistance = 5;

    enum class Axis { none, horizontal, vertical };

    DragGesture(bool canShrink, bool tearOff);

    std::vector<DragOutput> press(QPointF global, double viewX);
    std::vector<DragOutput> move(QPointF global);
    std::vector<DragOutput> release(QPointF global);
    // The gesture was lost without a release: only the ended notifications of
    // what it started, never a tap or a tear-off.
    std::vector<DragOutput> cancel();

    bool isActive() const { return m_start.has_value(); }
    bool isTearingOff() const { return m_tearingOff; }
    Axis axis() const { return m_axis; }

private:
    void vertical(QPointF global, std::vector<DragOutput>& out);
    void ended(std::vector<DragOutput>& out) const;
    void reset();

    bool m_canShrink;
    bool m_tearOff;
    std::optional<QPointF> m_start;
    double m_startViewX = 0;
    Axis m_axis = Axis::none;
    bool m_didDrag = false;
    bool m_tearingOff = false;
    bool m_postedResize = false;
};
