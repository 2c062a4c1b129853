#pragma once

#include "ShortcutRecorderButton.h"

#include "MirelNotesCore/Settings/KeyBinding.h"

#include <functional>

// Records an editor key binding. A recording keeps the binding's enabled flag
// as it is at that moment: only the key and the modifiers change.
class EditorShortcutRecorder : public ShortcutRecorderButton {
    Q_OBJECT

public:
    static constexpr int buttonWidth = 130;

    // The caller connects the binding's change signal with followChanges().
    EditorShortcutRecorder(std::function<KeyBinding()> binding, std::function<void(const KeyBinding&)> setBinding,
                           QWidget* parent = nullptr);

protected:
    qint64 boundKeyCode() const override { return m_binding().keyCode; }
    quint64 boundModifiers() const override { return m_binding().modifiers; }
    void record(qint64 keyCode, quint64 modifiers) override;

private:
    std::function<KeyBinding()> m_binding;
    std::function<void(const KeyBinding&)> m_setBinding;
};
