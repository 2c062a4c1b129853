#include "ShortcutRecorderButton.h"

#include "MirelNotes/Platform/KeyNames.h"
#include "MirelNotes/Platform/X11KeyboardLayout.h"

ShortcutRecorderButton::ShortcutRecorderButton(int width, QWidget* parent)
    : QPushButton(parent)
{
    setFixedWidth(width);
    connect(this, &QPushButton::clicked, this, &ShortcutRecorderButton::openPopover);
    // Key names follow the layout: a switch renames the key without touching
    // the stored code.
    if (const auto* layout = dynamic_cast<const X11KeyboardLayout*>(&X11KeyboardLayout::system()))
        connect(layout, &X11KeyboardLayout::keymapChanged, this, &ShortcutRecorderButton::refreshTitle);
}

// Plain text: a key named "&" must not turn into a mnemonic.
void ShortcutRecorderButton::refreshTitle()
{
    setText(shortcutDisplayString(boundKeyCode(), boundModifiers()).replace(QLatin1Char('&'), QStringLiteral("&&")));
}

void ShortcutRecorderButton::openPopover()
{
    if (m_popover)
        return;
    m_popover = new ShortcutCapturePopover([this](qint64 keyCode, quint64 modifiers) { record(keyCode, modifiers); },
                                           this);
    connect(m_popover, &ShortcutCapturePopover::closed, this, &ShortcutRecorderButton::popoverClosed);
    m_popover->popUp(QRect(mapToGlobal(QPoint(0, 0)), size()));
}

void ShortcutRecorderButton::popoverClosed()
{
    if (m_popover)
        m_popover->deleteLater();
    m_popover = nullptr;
}
