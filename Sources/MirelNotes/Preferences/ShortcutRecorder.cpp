#include "ShortcutRecorder.h"

ShortcutRecorder::ShortcutRecorder(Binding binding, std::function<void()> onChanged, QWidget* parent)
    : ShortcutRecorderButton(buttonWidth, parent)
    , m_binding(std::move(binding))
    , m_onChanged(std::move(onChanged))
{
    refreshTitle();
}

// From copies: a setter's change may rebuild the window that holds this
// recorder, and a key code is never left without its modifiers.
void ShortcutRecorder::record(qint64 keyCode, quint64 modifiers)
{
    const Binding binding = m_binding;
    const std::function<void()> onChanged = m_onChanged;
    binding.setKeyCode(keyCode);
    binding.setModifiers(modifiers);
    if (onChanged)
        onChanged();
}
