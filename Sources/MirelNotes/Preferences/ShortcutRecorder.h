#pragma once

#include "ShortcutRecorderButton.h"

#include <functional>

// Records a global hot key, whose key code and modifiers are two separate
// settings. A recording writes the key code, then the modifiers, then runs
// onChanged; the recorder holds no settings of its own.
class ShortcutRecorder : public ShortcutRecorderButton {
    Q_OBJECT

public:
    static constexpr int buttonWidth = 160;

    struct Binding {
        std::function<qint64()> keyCode;
        std::function<void(qint64)> setKeyCode;
        std::function<quint64()> modifiers;
        std::function<void(quint64)> setModifiers;
    };

    // The caller connects the values' change signals with followChanges().
    explicit ShortcutRecorder(Binding binding, std::function<void()> onChanged = {}, QWidget* parent = nullptr);

protected:
    qint64 boundKeyCode() const override { return m_binding.keyCode(); }
    quint64 boundModifiers() const override { return m_binding.modifiers(); }
    void record(qint64 keyCode, quint64 modifiers) override;

private:
    Binding m_binding;
    std::function<void()> m_onChanged;
};
