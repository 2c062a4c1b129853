#include "EditorShortcutRecorder.h"

EditorShortcutRecorder::EditorShortcutRecorder(std::function<KeyBinding()> binding,
                                               std::function<void(const KeyBinding&)> setBinding, QWidget* parent)
    : ShortcutRecorderButton(buttonWidth, parent)
    , m_binding(std::move(binding))
    , m_setBinding(std::move(setBinding))
{
    refreshTitle();
}

void EditorShortcutRecorder::record(qint64 keyCode, quint64 modifiers)
{
    const std::function<void(const KeyBinding&)> setBinding = m_setBinding;
    setBinding(KeyBinding{keyCode, modifiers, m_binding().isEnabled});
}
