/*
 * Turns a line edit's keys into the callbacks its owner sets, and paints its own background. A key
 * reaches event first, which claims some chords from window shortcuts and consumes Tab;
 * keyPressEvent then handles stepping, Escape and Return and leaves the rest to QLineEdit. The
 * step chords use no callback: they post the find notifications directly.
 */
#include "FindSearchField.h"

#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/Notifications.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace {

// A callback left unset is skipped. The replace field has no onShiftSubmit, for example, so
// Shift+Return does nothing there.
void call(const std::function<void()>& callback)
{
    if (callback)
        callback();
}

constexpr int fieldWidth = 180;

} // namespace

FindSearchField::FindSearchField(const QString& placeholder, QWidget* parent)
    : QLineEdit(parent)
{
    setPlaceholderText(placeholder);
    setFrame(false);
    setFixedWidth(fieldWidth);
    QFont font = this->font();
    font.setPixelSize(13);
    setFont(font);
    setTextMargins(4, 1, 4, 1);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette colors = palette();
    colors.setColor(QPalette::Base, Qt::transparent); // the well below is painted here
    setPalette(colors);
    connect(this, &QLineEdit::textEdited, this, [this] { call(onChange); });
}

void FindSearchField::showText(const QString& text)
{
    // Setting even an equal text would move the cursor to the end and clear the undo history.
    if (this->text() != text)
        setText(text);
}

void FindSearchField::focusSoon()
{
    // Passing this as the context drops the call if the field is deleted first, as when the
    // replace row is hidden again at once.
    QTimer::singleShot(0, this, [this] {
        if (window() && window()->isVisible())
            setFocus(Qt::OtherFocusReason);
    });
}

bool FindSearchField::isStepChord(const QKeyEvent& event)
{
    // The keypad flag is ignored, but the other modifiers must match exactly: Ctrl+Alt+G is not a
    // step.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    return event.key() == Qt::Key_G
        && (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier));
}

// The widget moves the focus on Tab before keyPressEvent sees it, and a
// window's shortcut would take Ctrl+G first: both are caught here.
bool FindSearchField::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (isStepChord(*key) || key->key() == Qt::Key_Escape) {
            // Accepting the override makes Qt send the key on as an ordinary key press, which
            // keyPressEvent then handles, instead of firing a shortcut.
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            call(onTab);
            return true; // consumed, also without a callback
        }
    }
    return QLineEdit::event(event);
}

void FindSearchField::keyPressEvent(QKeyEvent* event)
{
    if (isStepChord(*event)) {
        const bool back = event->modifiers().testFlag(Qt::ShiftModifier);
        NotificationCenter::defaultCenter().post(back ? Notifications::findPrevious : Notifications::findNext);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Escape: call(onEscape); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: submit(event->modifiers()); return;
    default: QLineEdit::keyPressEvent(event);
    }
}

void FindSearchField::submit(Qt::KeyboardModifiers modifiers)
{
    const bool alt = modifiers.testFlag(Qt::AltModifier);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    // The pair is tested first; otherwise Alt+Shift+Return would be taken for Alt+Return. Other
    // modifiers are ignored, so Ctrl+Return submits like Return.
    if (alt && shift)
        call(onShiftOptionSubmit);
    else if (alt)
        call(onOptionSubmit);
    else if (shift)
        call(onShiftSubmit);
    else
        call(onSubmit);
}

// A faint rounded well with a hairline border, under the text.
void FindSearchField::paintEvent(QPaintEvent* event)
{
    {
        // The inner block ends this painter before QLineEdit opens its own, since a widget can
        // have only one active painter at a time.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The text background of the scheme: white under dark text, black under light.
        const bool darkText = palette().color(QPalette::Text).lightnessF() < 0.5;
        QColor fill = darkText ? QColor(Qt::white) : QColor(Qt::black);
        fill.setAlphaF(0.15f);
        QColor border = palette().color(QPalette::Mid);
        border.setAlphaF(0.6f);
        painter.setPen(QPen(border, 0.5));
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
    QLineEdit::paintEvent(event);
}
