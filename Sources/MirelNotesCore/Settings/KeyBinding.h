#pragma once

#include "RecordJsonReader.h"

#include <QJsonObject>

// A key and the modifier keys that trigger one editor action. Keys are macOS
// virtual key codes (layout-independent positions, 0 to 65535; -1 for no key)
// and modifiers the raw bits of the event modifier flags, exactly as stored in
// the settings; translation to this desktop's keys happens where events arrive.
struct KeyBinding {
    static constexpr quint64 shift = 0x20000;
    static constexpr quint64 control = 0x40000;
    static constexpr quint64 option = 0x80000;
    static constexpr quint64 command = 0x100000;
    static constexpr quint64 capsLock = 0x10000;

    qint64 keyCode = -1;
    quint64 modifiers = 0;
    bool isEnabled = false; // false switches the binding off but keeps its key

    // No key, no modifiers, switched off: the answer for an action with neither
    // an override nor a default.
    static const KeyBinding disabled;

    bool isDisabled() const { return keyCode < 0 || !isEnabled; }

    // The editor's rule: only Shift, Control, Option and Command count, so Caps
    // Lock, the function key and the numeric-pad flag never stop a match.
    bool matchesEditorKey(qint64 eventKeyCode, quint64 eventModifierFlags) const;
    // The previews' and navigator's rule: every device-independent flag counts,
    // Caps Lock included.
    bool matchesPreviewKey(qint64 eventKeyCode, quint64 eventModifierFlags) const;

    // "keyCode" and "modifiers" are required; a missing "isEnabled" reads as true.
    static RecordJsonResult<KeyBinding> fromJson(const QJsonObject& object);
    QJsonObject toJson() const;

    friend bool operator==(const KeyBinding&, const KeyBinding&) = default;
};

inline constexpr KeyBinding KeyBinding::disabled{-1, 0, false};
