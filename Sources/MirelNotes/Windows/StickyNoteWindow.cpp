#include "StickyNoteWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {

// A hand resize never makes the window smaller than this.
constexpr int stickyMinimumSide = 14;

} // namespace

StickyNoteWindow::StickyNoteWindow(bool translucent)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    // An ARGB visual can only be chosen before the native window exists.
    if (translucent)
        setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    m_resizeSettle.setSingleShot(true);
    m_resizeSettle.setInterval(resizeSettleMs);
    connect(&m_resizeSettle, &QTimer::timeout, this, &StickyNoteWindow::resizeEnded);
    qApp->installEventFilter(this);
}

StickyNoteWindow::~StickyNoteWindow()
{
    qApp->removeEventFilter(this);
    setOpenHand(false);
}

void StickyNoteWindow::setContent(QWidget* content)
{
    layout()->addWidget(content);
}

void StickyNoteWindow::beginMove(QPoint globalPress)
{
    if (QWindow* handle = windowHandle(); handle && handle->startSystemMove())
        return;
    m_handDrag = HandDrag{globalPress - pos(), {}, geometry(), globalPress};
}

void StickyNoteWindow::beginResize(Qt::Edges edges, QPoint globalPress)
{
    if (QWindow* handle = windowHandle(); handle && handle->startSystemResize(edges))
        return;
    m_handDrag = HandDrag{globalPress - pos(), edges, geometry(), globalPress};
}

bool StickyNoteWindow::ownsEvent(QObject* watched) const
{
    const auto* widget = qobject_cast<const QWidget*>(watched);
    return widget && widget->window() == this;
}

bool StickyNoteWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        return ownsEvent(watched) && filterMouse(watched, *static_cast<QMouseEvent*>(event));
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (ownsEvent(watched))
            filterKey(*static_cast<QKeyEvent*>(event));
        return false;
    default:
        return false;
    }
}

// A press is seen once per widget it propagates to; the first one decides.
bool StickyNoteWindow::filterMouse(QObject* watched, QMouseEvent& event)
{
    const QPoint global = event.globalPosition().toPoint();
    if (m_handDrag) {
        if (event.type() == QEvent::MouseButtonRelease || !(event.buttons() & Qt::LeftButton)) {
            // A release lost to another window ends the drag at the next event without a button.
            m_handDrag.reset();
            return event.type() == QEvent::MouseButtonRelease;
        }
        if (event.type() == QEvent::MouseMove)
            dragTo(global);
        return true;
    }
    if (event.type() != QEvent::MouseButtonPress || event.button() != Qt::LeftButton)
        return false;
    if (event.modifiers().testFlag(Qt::ControlModifier)) {
        m_handDrag = HandDrag{global - pos(), {}, geometry(), global};
        return true;
    }
    const QPoint local = static_cast<QWidget*>(watched)->mapTo(this, event.position().toPoint());
    if (const Qt::Edges edges = edgesAt(local)) {
        beginResize(edges, global);
        return true;
    }
    return false;
}

void StickyNoteWindow::filterKey(const QKeyEvent& event)
{
    if (event.key() == Qt::Key_Control)
        setOpenHand(event.type() == QEvent::KeyPress);
    else
        setOpenHand(event.modifiers().testFlag(Qt::ControlModifier));
}

Qt::Edges StickyNoteWindow::edgesAt(QPoint local) const
{
    Qt::Edges edges;
    if (local.x() < resizeBorder)
        edges |= Qt::LeftEdge;
    if (local.x() >= width() - resizeBorder)
        edges |= Qt::RightEdge;
    // A collapsed strip is all title bar: only its sides resize it.
    if (height() > 2 * stickyMinimumSide) {
        if (local.y() < resizeBorder)
            edges |= Qt::TopEdge;
        if (local.y() >= height() - resizeBorder)
            edges |= Qt::BottomEdge;
    }
    return edges;
}

void StickyNoteWindow::dragTo(QPoint global)
{
    const HandDrag& drag = *m_handDrag;
    if (!drag.edges) {
        move(global - drag.anchor);
        return;
    }
    const QPoint delta = global - drag.startPress;
    QRect frame = drag.startFrame;
    if (drag.edges & Qt::LeftEdge)
        frame.setLeft(std::min(frame.left() + delta.x(), frame.right() - stickyMinimumSide));
    if (drag.edges & Qt::RightEdge)
        frame.setRight(std::max(frame.right() + delta.x(), frame.left() + stickyMinimumSide));
    if (drag.edges & Qt::TopEdge)
        frame.setTop(std::min(frame.top() + delta.y(), frame.bottom() - stickyMinimumSide));
    if (drag.edges & Qt::BottomEdge)
        frame.setBottom(std::max(frame.bottom() + delta.y(), frame.top() + stickyMinimumSide));
    setGeometry(frame);
}

// The open hand shows while Ctrl is held over this window; only what was
// pushed here is popped.
void StickyNoteWindow::setOpenHand(bool on)
{
    if (on == m_pushedCursor)
        return;
    m_pushedCursor = on;
    if (on)
        QApplication::setOverrideCursor(Qt::OpenHandCursor);
    else
        QApplication::restoreOverrideCursor();
}

void StickyNoteWindow::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Up && held == Qt::ControlModifier) {
        if (onCmdUpArrow)
            onCmdUpArrow();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Qt's pending move at the first show comes before the window is visible.
void StickyNoteWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (isVisible())
        emit moved();
}

void StickyNoteWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (isVisible())
        m_resizeSettle.start();
}

void StickyNoteWindow::closeEvent(QCloseEvent* event)
{
    if (m_closed) {
        event->accept();
        return;
    }
    if (mayClose && !mayClose()) {
        event->ignore();
        return;
    }
    m_closed = true;
    m_handDrag.reset();
    setOpenHand(false);
    m_resizeSettle.stop();
    event->accept();
    emit closing();
}
