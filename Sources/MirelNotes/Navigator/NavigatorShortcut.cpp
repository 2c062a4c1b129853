/*
 * Turns a stored key binding into a Qt key sequence and its display text, by way of a fixed table
 * from key codes to US-layout characters; a binding without such a character gives no shortcut.
 */
#include "NavigatorShortcut.h"

#include "MirelNotes/Platform/KeyCodeMap.h"
#include "MirelNotes/Platform/KeyNames.h"

#include <QHash>

namespace NavigatorShortcut {

namespace {

const QHash<qint64, QChar>& navigatorUsKeys()
{
    static const QHash<qint64, QChar> keys = [] {
        // Codes 0 to 47 in order; a space marks the codes with no character (10 and 36).
        const QString chars = QStringLiteral("asdfhgzxcv bqweryt123465=97-80]ou[ip lj'k;\\,/nm.");
        QHash<qint64, QChar> table;
        for (qsizetype code = 0; code < chars.size(); ++code) {
            if (chars.at(code) != u' ')
                table.insert(code, chars.at(code));
        }
        return table;
    }();
    return keys;
}

} // namespace

// The position in the table's string is the code: 17 gives 't', while 10, 48 or a negative code
// gives nothing.
std::optional<QChar> usChar(qint64 keyCode)
{
    const auto found = navigatorUsKeys().constFind(keyCode);
    if (found == navigatorUsKeys().constEnd())
        return std::nullopt;
    return *found;
}

std::optional<Shortcut> forBinding(const KeyBinding& binding)
{
    if (binding.keyCode < 0 || !binding.isEnabled)
        return std::nullopt;
    const std::optional<QChar> character = usChar(binding.keyCode);
    if (!character)
        return std::nullopt;
    // Qt's key values for ASCII are the upper-case characters.
    const int key = character->toUpper().unicode();
    // For code 17 the key is now 'T', 84, which is Qt::Key_T. Digits and punctuation have no upper
    // case and pass unchanged.
    const Qt::KeyboardModifiers modifiers = KeyCodeMap::qtModifiers(binding.modifiers);
    return Shortcut{QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(key))),
                    shortcutDisplayString(binding.keyCode, binding.modifiers & KeyCodeMap::modifierMask)};
}

} // namespace NavigatorShortcut
