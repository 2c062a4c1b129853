/*
 * Keeps a ToastView in step with AppState's toast and slides it in and out of the corner of an
 * area. Both AppState signals lead to stateChanged(), which refreshes the text and starts
 * animate() only when the wanted visibility differs from m_showing. While the animation runs it
 * owns the position; otherwise place() sets it, after a resize, a new message or the end of a
 * move.
 */
#include "ToastOverlay.h"

#include "MirelNotes/Ui/ToastView.h"
#include "MirelNotes/Ui/AppState.h"

#include <QEasingCurve>
#include <QEvent>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace {

constexpr int animationMs = 250;
// Room around the capsule for its shadow.
constexpr int shadowMargin = 12;

QEasingCurve easeInOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

} // namespace

ToastOverlay::ToastOverlay(AppState& state, QWidget* parent, QWidget* area)
    : QWidget(parent)
    , m_state(state)
    , m_area(area ? area : parent)
    , m_toast(new ToastView(state.toastMessage(), state.toastKind(), this))
    , m_animation(new QParallelAnimationGroup(this))
{
    // The layer lies over the content, so clicks have to pass through to what is beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(shadowMargin, shadowMargin, shadowMargin, shadowMargin);
    // Ties the layer's size to the toast's, which ToastView fixes anew for each message.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_toast);
    // A group given as parent takes the animation in, and animate() fetches the two by index: the
    // move must stay first and the fade second.
    auto* move = new QPropertyAnimation(this, "pos", m_animation);
    auto* fade = new QPropertyAnimation(m_toast, "opacity", m_animation);
    for (QPropertyAnimation* animation : {move, fade}) {
        animation->setDuration(animationMs);
        animation->setEasingCurve(easeInOut());
    }
    // The parent may have changed its size while the toast moved.
    connect(m_animation, &QAbstractAnimation::finished, this, [this] {
        // The layer is hidden only here, once it has faded out. Stopping the group midway does not
        // emit finished, so a toast called back while leaving is not hidden by the interrupted
        // animation.
        if (m_showing)
            place();
        else
            hide();
    });
    connect(&m_state, &AppState::showToastChanged, this, &ToastOverlay::stateChanged);
    connect(&m_state, &AppState::toastMessageChanged, this, &ToastOverlay::stateChanged);
    hide();
    if (parent)
        parent->installEventFilter(this);
    if (m_area && m_area != parent)
        m_area->installEventFilter(this);
    if (m_state.showToast())
        stateChanged();
}

// A child added to the parent later would cover the toast: it is raised again
// once the child is in place.
bool ToastOverlay::eventFilter(QObject* watched, QEvent* event)
{
    // The layer's position is relative to the parent, so a move of the parent itself needs no
    // answer, while a move of an area inside it does.
    const bool moved = event->type() == QEvent::Resize || (event->type() == QEvent::Move && watched != parentWidget());
    if (watched == m_area && moved && !isAnimating())
        place();
    if (watched == parentWidget() && event->type() == QEvent::ChildAdded)
        QMetaObject::invokeMethod(this, &QWidget::raise, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

bool ToastOverlay::isAnimating() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

void ToastOverlay::setAnimationDuration(int milliseconds)
{
    for (int i = 0; i < m_animation->animationCount(); ++i)
        static_cast<QPropertyAnimation*>(m_animation->animationAt(i))->setDuration(milliseconds);
}

// A newer toast changes the text in place; only showing and hiding move.
void ToastOverlay::stateChanged()
{
    m_toast->present(m_state.toastMessage(), m_state.toastKind(), m_state.isDarkTheme());
    // The new size has to be in place before any position is worked out, because restingPosition()
    // subtracts the layer's width and height.
    adjustSize();
    const bool wanted = m_state.showToast();
    if (wanted == m_showing) {
        // During a move the position is left alone; the finished handler puts the toast right for
        // its new size.
        if (m_animation->state() != QAbstractAnimation::Running)
            place();
        return;
    }
    m_showing = wanted;
    animate(wanted);
}

void ToastOverlay::animate(bool in)
{
    m_animation->stop();
    auto* moving = static_cast<QPropertyAnimation*>(m_animation->animationAt(0));
    auto* fading = static_cast<QPropertyAnimation*>(m_animation->animationAt(1));
    // Only a hidden layer starts from below the edge. One caught while leaving turns back from its
    // current position and opacity, so it doesn't jump.
    const bool fromOutside = in && !isVisible();
    moving->setStartValue(fromOutside ? outsidePosition() : pos());
    moving->setEndValue(in ? restingPosition() : outsidePosition());
    fading->setStartValue(fromOutside ? 0.0 : m_toast->opacity());
    fading->setEndValue(in ? 1.0 : 0.0);
    if (in) {
        if (fromOutside) {
            // Set before show(), so that no frame appears at the old place or at full opacity.
            m_toast->setOpacity(0);
            move(outsidePosition());
        }
        show();
        raise();
    }
    m_animation->start();
}

void ToastOverlay::place()
{
    adjustSize();
    move(m_showing ? restingPosition() : outsidePosition());
    raise();
}

QRect ToastOverlay::areaRect() const
{
    if (!m_area || !parentWidget())
        return {};
    if (m_area == parentWidget())
        return m_area->rect();
    // mapTo() needs the parent to be an ancestor of the area.
    return {m_area->mapTo(parentWidget(), QPoint(0, 0)), m_area->size()};
}

QPoint ToastOverlay::restingPosition() const
{
    const QRect area = areaRect();
    // The capsule sits shadowMargin inside the layer, so the layer itself stays only 16 - 12 = 4
    // pixels from the edges. In an 800 × 600 area at the origin, a 200 × 60 layer rests at (596,
    // 536).
    return {area.right() + 1 - (edgeInset - shadowMargin) - width(), area.bottom() + 1 - (edgeInset - shadowMargin) - height()};
}

QPoint ToastOverlay::outsidePosition() const
{
    return {restingPosition().x(), areaRect().bottom() + 1};
}
