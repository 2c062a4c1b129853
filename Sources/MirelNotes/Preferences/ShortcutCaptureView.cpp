#include "ShortcutCaptureView.h"

#include "MirelNotes/Editor/KeyEventDescriptor.h"
#include "MirelNotes/Platform/KeyCodeMap.h"

#include <QKeyEvent>
#include <QTimer>

namespace {

constexpr qint64 escapeKeyCode = 53;

// Qt reports presses of the modifier keys themselves; with Control held, a
// press of Shift would otherwise be taken for a key.
bool isModifierKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

} // namespace

ShortcutCaptureView::ShortcutCaptureView(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(1, 1);
    setFocusPolicy(Qt::StrongFocus);
}

// Every key event stops here. Accepting the shortcut override keeps menu
// shortcuts, QShortcuts and the editor's keys from firing; taking the press
// before QWidget::event keeps Tab and Backtab from moving the focus; and
// Escape never reaches QWidget::keyPressEvent, which would close a pop-up by
// itself.
bool ShortcutCaptureView::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyRelease:
        event->accept();
        return true;
    case QEvent::KeyPress:
        event->accept();
        take(static_cast<const QKeyEvent&>(*event));
        return true;
    default:
        return QWidget::event(event);
    }
}

// One turn later, when the window that shows this view is up and can give
// it the focus. The timer's context drops the request if the view is gone.
void ShortcutCaptureView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            setFocus(Qt::OtherFocusReason);
    });
}

// A callback may destroy this view (its pop-up closes): each runs from a
// copy, and nothing of the view is touched after it.
void ShortcutCaptureView::take(const QKeyEvent& event)
{
    if (isModifierKey(event.key()))
        return;
    const KeyDescriptor key = KeyEventDescriptor::describe(event);
    if (key.keyCode == escapeKeyCode) {
        if (const std::function<void()> cancel = onCancel)
            cancel();
        return;
    }
    const quint64 modifiers = key.modifierFlags & KeyCodeMap::modifierMask;
    if (key.keyCode < 0 || modifiers == 0)
        return;
    if (const std::function<void(qint64, quint64)> capture = onCapture)
        capture(key.keyCode, modifiers);
}
