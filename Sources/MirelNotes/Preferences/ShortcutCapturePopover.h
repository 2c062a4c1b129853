#pragma once

#include <QFrame>

#include <functional>

class ShortcutCaptureView;

// The pop-up a shortcut recorder opens below its button: a few lines that ask
// for a key combination, and the capture view that takes it. A capture goes
// to the caller and closes the pop-up; Escape or a click outside closes it
// without one. Built fresh for every recording.
class ShortcutCapturePopover : public QFrame {
    Q_OBJECT

public:
    static constexpr int fixedWidth = 210;

    explicit ShortcutCapturePopover(std::function<void(qint64 keyCode, quint64 modifiers)> onCapture,
                                    QWidget* parent = nullptr);

    ShortcutCaptureView& captureView() const { return *m_captureView; }

    // Opens centred below the anchor's bottom edge (global coordinates).
    void popUp(const QRect& anchor);

    // The modifier words in the order every shortcut text uses, then the key.
    static QString modifierHint();

signals:
    // Whatever hid it: a capture, Escape, a click outside.
    void closed();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void capture(qint64 keyCode, quint64 modifiers);

    std::function<void(qint64, quint64)> m_onCapture;
    ShortcutCaptureView* m_captureView;
};
