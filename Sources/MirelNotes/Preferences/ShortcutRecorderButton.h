#pragma once

#include "ShortcutCapturePopover.h"

#include <QPointer>
#include <QPushButton>

// The push button both shortcut recorders are: titled with the bound
// combination in the one shortcut form, it opens a fresh capture pop-up below
// itself when pressed and hands the first captured combination to record().
// It captures while that pop-up is shown; the title keeps the old combination
// until the bound values change.
class ShortcutRecorderButton : public QPushButton {
    Q_OBJECT

public:
    bool isCapturing() const { return m_popover != nullptr; }
    // The open pop-up; null while idle.
    ShortcutCapturePopover* popover() const { return m_popover; }

    // Shows the bound combination again: for the bound values' change signals.
    void refreshTitle();
    template <typename Sender, typename Signal>
    void followChanges(const Sender* sender, Signal changed)
    {
        connect(sender, changed, this, &ShortcutRecorderButton::refreshTitle);
    }

protected:
    ShortcutRecorderButton(int width, QWidget* parent);

    virtual qint64 boundKeyCode() const = 0;
    virtual quint64 boundModifiers() const = 0;
    // Writes a captured combination. It may destroy this button.
    virtual void record(qint64 keyCode, quint64 modifiers) = 0;

private:
    void openPopover();
    void popoverClosed();

    QPointer<ShortcutCapturePopover> m_popover;
};
