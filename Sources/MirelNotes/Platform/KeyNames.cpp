#include "KeyNames.h"

#include "KeyCodeMap.h"
#include "X11KeyboardLayout.h"

#include "MirelNotesCore/Settings/KeyBinding.h"

#include <QHash>

#include <array>

#include <xkbcommon/xkbcommon.h>

namespace {

struct FixedName {
    qint64 keyCode;
    const char16_t* name;
};

// Return, Tab, Backspace and Escape by the words on a PC keyboard's caps,
// not the glyphs Mac menus use.
constexpr std::array fixedNames{
    FixedName{36, u"Return"}, FixedName{48, u"Tab"}, FixedName{49, u"Space"}, FixedName{51, u"Backspace"},
    FixedName{53, u"Esc"},  FixedName{122, u"F1"}, FixedName{120, u"F2"},   FixedName{99, u"F3"},
    FixedName{118, u"F4"}, FixedName{96, u"F5"}, FixedName{97, u"F6"},    FixedName{98, u"F7"},
    FixedName{100, u"F8"}, FixedName{101, u"F9"}, FixedName{109, u"F10"}, FixedName{103, u"F11"},
    FixedName{111, u"F12"}, FixedName{123, u"←"}, FixedName{124, u"→"},   FixedName{125, u"↓"},
    FixedName{126, u"↑"},
};

struct KeyWord {
    char16_t glyph; // how texts written for the Mac name the key
    const char16_t* word;
};

constexpr std::array keyWords{
    KeyWord{u'↩', u"Return"}, KeyWord{u'⇥', u"Tab"}, KeyWord{u'⌫', u"Backspace"}, KeyWord{u'⎋', u"Esc"},
};

// The key part of a glyph text: a lone key glyph becomes its word.
QString keyWord(QStringView key)
{
    for (const KeyWord& known : keyWords) {
        if (key.size() == 1 && key.front() == QChar(known.glyph))
            return QString::fromUtf16(known.word);
    }
    return key.toString();
}

struct ModifierWord {
    quint64 bit;
    char16_t glyph; // how texts written for the Mac name the modifier
    const char16_t* word;
};

// Always in this order, whatever order the keys were pressed or written in.
constexpr std::array modifierWords{
    ModifierWord{KeyBinding::command, u'⌘', u"Ctrl+"},
    ModifierWord{KeyBinding::option, u'⌥', u"Alt+"},
    ModifierWord{KeyBinding::shift, u'⇧', u"Shift+"},
    ModifierWord{KeyBinding::control, u'⌃', u"Super+"},
};

// The modifier bit a glyph stands for; 0 for any other character.
quint64 bitOfGlyph(QChar character)
{
    for (const ModifierWord& modifier : modifierWords) {
        if (character == QChar(modifier.glyph))
            return modifier.bit;
    }
    return 0;
}

// A dead key types nothing by itself; it is named by the accent it puts on the
// next letter, as the key cap shows it.
char32_t spacingAccent(xkb_keysym_t keysym)
{
    static const QHash<xkb_keysym_t, char32_t> accents{
        {XKB_KEY_dead_grave, U'`'},         {XKB_KEY_dead_acute, U'´'},     {XKB_KEY_dead_circumflex, U'^'},
        {XKB_KEY_dead_tilde, U'~'},         {XKB_KEY_dead_macron, U'¯'},    {XKB_KEY_dead_breve, U'˘'},
        {XKB_KEY_dead_abovedot, U'˙'},      {XKB_KEY_dead_diaeresis, U'¨'}, {XKB_KEY_dead_abovering, U'˚'},
        {XKB_KEY_dead_doubleacute, U'˝'},   {XKB_KEY_dead_caron, U'ˇ'},     {XKB_KEY_dead_cedilla, U'¸'},
        {XKB_KEY_dead_ogonek, U'˛'},        {XKB_KEY_dead_iota, U'ͺ'},      {XKB_KEY_dead_voiced_sound, U'゛'},
        {XKB_KEY_dead_semivoiced_sound, U'゜'},
    };
    return accents.value(keysym, 0);
}

bool isPrintable(char32_t character)
{
    return character >= 0x20 && !(character >= 0x7F && character < 0xA0);
}

// A key that types a character is named by it, upper-cased (locale-free);
// a key that types none (Home, forward delete, F13, keypad Enter) by the
// keysym's own name, which reads well enough.
QString nameOfKeysym(xkb_keysym_t keysym)
{
    char32_t character = spacingAccent(keysym);
    if (character == 0)
        character = xkb_keysym_to_utf32(keysym);
    if (isPrintable(character))
        return QString::fromUcs4(&character, 1).toUpper();
    std::array<char, 64> name{};
    if (xkb_keysym_get_name(keysym, name.data(), name.size()) <= 0)
        return {};
    return QString::fromLatin1(name.data());
}

QString numberedName(qint64 keyCode)
{
    return QLatin1Char('?') + QString::number(keyCode);
}

} // namespace

QString shortcutKeyName(qint64 keyCode, const KeyboardLayout& layout)
{
    for (const FixedName& fixed : fixedNames) {
        if (fixed.keyCode == keyCode)
            return QString::fromUtf16(fixed.name);
    }
    const std::optional<KeyCodeEntry> entry = KeyCodeMap::entryForMacCode(keyCode);
    const std::optional<quint32> keysym = entry ? layout.baseKeysym(entry->x11Keycode()) : std::nullopt;
    const QString name = keysym ? nameOfKeysym(*keysym) : QString();
    return name.isEmpty() ? numberedName(keyCode) : name;
}

QString shortcutKeyName(qint64 keyCode)
{
    return shortcutKeyName(keyCode, X11KeyboardLayout::system());
}

QString shortcutDisplayString(qint64 keyCode, quint64 modifiers, const KeyboardLayout& layout)
{
    if (keyCode < 0)
        return QStringLiteral("—");
    return shortcutModifierText(modifiers) + shortcutKeyName(keyCode, layout);
}

QString shortcutDisplayString(qint64 keyCode, quint64 modifiers)
{
    return shortcutDisplayString(keyCode, modifiers, X11KeyboardLayout::system());
}

QString shortcutModifierText(quint64 modifiers)
{
    QString shown;
    for (const ModifierWord& modifier : modifierWords) {
        if (modifiers & modifier.bit)
            shown += QString::fromUtf16(modifier.word);
    }
    return shown;
}

QString shortcutDisplayText(QStringView glyphText)
{
    quint64 modifiers = 0;
    qsizetype keyStart = 0;
    while (keyStart < glyphText.size()) {
        const quint64 bit = bitOfGlyph(glyphText.at(keyStart));
        if (bit == 0)
            break;
        modifiers |= bit;
        ++keyStart;
    }
    return shortcutModifierText(modifiers) + keyWord(glyphText.mid(keyStart));
}
