#pragma once

#include <QWidget>

#include <functional>

class QKeyEvent;

// Takes exactly one key press for a shortcut recorder. An invisible 1 × 1
// widget that takes the keyboard focus once it is shown, so keys arrive
// without a click, and swallows every key event: nothing reaches a parent,
// a shortcut or focus navigation while it has the focus.
//
// A press is read by the key's position (the stored code), never by the
// character it types. Escape cancels, whatever modifiers are held; a key with
// at least one of Shift, Control, Option and Command is captured with those
// bits; anything else (no modifier, a modifier key alone, a key without a
// code) is ignored, and the view keeps waiting.
class ShortcutCaptureView : public QWidget {
    Q_OBJECT

public:
    explicit ShortcutCaptureView(QWidget* parent = nullptr);

    // Empty when made; the owner sets or replaces them.
    std::function<void(qint64 keyCode, quint64 modifiers)> onCapture;
    std::function<void()> onCancel;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void take(const QKeyEvent& event);
};
