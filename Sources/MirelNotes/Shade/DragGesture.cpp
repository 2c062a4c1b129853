#include "DragGesture.h"

#include <cmath>

DragGesture::DragGesture(bool canShrink, bool tearOff)
    : m_canShrink(canShrink)
    , m_tearOff(tearOff)
{
}

std::vector<DragOutput> DragGesture::press(QPointF global, double viewX)
{
    // A press while one runs means the first lost its release.
    std::vector<DragOutput> out = cancel();
    m_start = global;
    m_startViewX = viewX;
    return out;
}

std::vector<DragOutput> DragGesture::move(QPointF global)
{
    std::vector<DragOutput> out;
    if (!m_start)
        return out;
    const double dx = std::abs(global.x() - m_start->x());
    const double dy = std::abs(global.y() - m_start->y());
    if (!m_canShrink) {
        m_didDrag = m_didDrag || dy > decideDistance;
        vertical(global, out);
        return out;
    }
    if (m_axis == Axis::none) {
        if (dx <= decideDistance && dy <= decideDistance)
            return out; // still a click
        m_axis = dx > dy ? Axis::horizontal : Axis::vertical;
        m_didDrag = true;
    }
    if (m_axis == Axis::horizontal)
        out.push_back(DragOutput::horizontalStep(global.x() - m_start->x()));
    else
        vertical(global, out);
    return out;
}

void DragGesture::vertical(QPointF global, std::vector<DragOutput>& out)
{
    const double down = global.y() - m_start->y();
    if (!m_tearOff) {
        m_postedResize = true;
        out.push_back(DragOutput::resizeStep(down));
        return;
    }
    if (m_tearingOff) {
        out.push_back(DragOutput::moveGhost(global));
    } else if (down > tearOffDistance) {
        m_tearingOff = true;
        out.push_back(DragOutput::showGhost(m_startViewX, global));
    }
}

std::vector<DragOutput> DragGesture::release(QPointF global)
{
    std::vector<DragOutput> out;
    if (!m_start)
        return out;
    if (m_didDrag && m_tearingOff) {
        out.push_back(DragOutput::tearOff(m_startViewX, global));
    } else {
        ended(out);
        if (!m_didDrag)
            out.push_back(DragOutput::tap(m_startViewX));
    }
    reset();
    return out;
}

std::vector<DragOutput> DragGesture::cancel()
{
    std::vector<DragOutput> out;
    if (m_start && !m_tearingOff)
        ended(out);
    reset();
    return out;
}

void DragGesture::ended(std::vector<DragOutput>& out) const
{
    const bool verticalDrag = m_didDrag && (!m_canShrink || m_axis == Axis::vertical);
    if (m_postedResize || verticalDrag)
        out.push_back(DragOutput::resizeEnded());
    else if (m_didDrag && m_axis == Axis::horizontal)
        out.push_back(DragOutput::horizontalEnded());
}

void DragGesture::reset()
{
    m_start.reset();
    m_startViewX = 0;
    m_axis = Axis::none;
    m_didDrag = false;
    m_tearingOff = false;
    m_postedResize = false;
}
