/*
 * Builds easing curves as a single Bézier segment running from the implied start (0, 0) to (1, 1),
 * so callers give just two control points.
 */
#include "ShadeAnimation.h"

#include <QPointF>

namespace {

QEasingCurve cubic(QPointF first, QPointF second)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(first, second, QPointF(1, 1));
    return curve;
}

} // namespace

namespace ShadeAnimation {

QEasingCurve easeInOut()
{
    return cubic(QPointF(0.42, 0), QPointF(0.58, 1));
}

QEasingCurve easeOut()
{
    return cubic(QPointF(0, 0), QPointF(0.58, 1));
}

} // namespace ShadeAnimation
