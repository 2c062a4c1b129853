/*
 * Compares a key binding with key events and converts it to and from JSON. Both comparisons want
 * an enabled binding, a key code that an event can carry and equal modifiers; they differ only in
 * which event flags are masked away first.
 */
#include "KeyBinding.h"

#include <limits>

namespace {

const QString keyCodeKey = QStringLiteral("keyCode");
const QString modifiersKey = QStringLiteral("modifiers");
const QString isEnabledKey = QStringLiteral("isEnabled");

constexpr quint64 editorModifierMask = KeyBinding::shift | KeyBinding::control | KeyBinding::option | KeyBinding::command;
// Keeps bits 16 to 31: 0x00100108 becomes 0x00100000.
constexpr quint64 deviceIndependentMask = 0xFFFF0000;
constexpr qint64 largestKeyCode = 0xFFFF; // an event's key code is 16 bits wide

bool isEventKeyCode(qint64 keyCode)
{
    return keyCode >= 0 && keyCode <= largestKeyCode;
}

} // namespace

bool KeyBinding::matchesEditorKey(qint64 eventKeyCode, quint64 eventModifierFlags) const
{
    // The mask is applied to the event only, so a binding whose modifiers hold bits outside the
    // four never matches here.
    return isEnabled && isEventKeyCode(eventKeyCode) && keyCode == eventKeyCode &&
           modifiers == (eventModifierFlags & editorModifierMask);
}

bool KeyBinding::matchesPreviewKey(qint64 eventKeyCode, quint64 eventModifierFlags) const
{
    // An extra flag in bits 16 to 31 survives this wider mask and prevents a match that
    // matchesEditorKey would accept.
    return isEnabled && isEventKeyCode(eventKeyCode) && keyCode == eventKeyCode &&
           modifiers == (eventModifierFlags & deviceIndependentMask);
}

RecordJsonResult<KeyBinding> KeyBinding::fromJson(const QJsonObject& object)
{
    RecordJsonReader reader(object);
    KeyBinding binding;
    binding.keyCode = reader.requiredInteger(keyCodeKey);
    binding.modifiers = reader.requiredUnsigned(modifiersKey);
    binding.isEnabled = reader.flag(isEnabledKey, true);
    return reader.result(binding);
}

QJsonObject KeyBinding::toJson() const
{
    // JSON integers here are signed 64-bit; modifier words above that range only
    // come from numbers that were read as reals, and go back the same way.
    const bool fitsInteger = modifiers <= static_cast<quint64>(std::numeric_limits<qint64>::max());
    // Casting 2^63 to qint64 would turn it negative; as a double it keeps its value.
    const QJsonValue modifierValue = fitsInteger ? QJsonValue(static_cast<qint64>(modifiers))
                                                 : QJsonValue(static_cast<double>(modifiers));
    return QJsonObject{
        {keyCodeKey, keyCode},
        {modifiersKey, modifierValue},
        {isEnabledKey, isEnabled},
    };
}
