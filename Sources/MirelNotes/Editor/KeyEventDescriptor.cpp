/*
 * Rewrites Backtab first, then derives key code, modifier bits and characters from the same
 * rewritten key and modifiers, so the three agree.
 */
#include "KeyEventDescriptor.h"

#include "MirelNotes/Platform/KeyCodeMap.h"

#include <algorithm>

namespace KeyEventDescriptor {

namespace {

QString charactersOf(int qtKey, const QString& text)
{
    // Control with C arrives as the text U+0003, but Key_C lies 2 past Key_A, which gives "c".
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return QString(QChar(u'a' + (qtKey - Qt::Key_A)));
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return QString(QChar(u'0' + (qtKey - Qt::Key_0)));
    // One unprintable character drops the whole text.
    const bool printable = std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
    return printable ? text : QString();
}

} // namespace

KeyDescriptor describe(quint32 nativeScanCode, int qtKey, Qt::KeyboardModifiers modifiers, const QString& text)
{
    const bool backtab = qtKey == Qt::Key_Backtab;
    const int key = backtab ? int(Qt::Key_Tab) : qtKey;
    const Qt::KeyboardModifiers held = backtab ? modifiers | Qt::ShiftModifier : modifiers;
    KeyDescriptor descriptor;
    // An unmapped key becomes -1, since 0 is a real macOS key code.
    descriptor.keyCode = KeyCodeMap::macKeyCode(nativeScanCode, key, held).value_or(-1);
    descriptor.modifierFlags = KeyCodeMap::macModifiers(held);
    descriptor.characters = charactersOf(key, text);
    return descriptor;
}

KeyDescriptor describe(const QKeyEvent& event)
{
    return describe(event.nativeScanCode(), event.key(), event.modifiers(), event.text());
}

} // namespace KeyEventDescriptor
