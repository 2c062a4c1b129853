/*
 * Translates key positions and modifier bits between macOS, X11 and Qt by looking them up in one
 * constant table. Hash indexes, built on first use, map a macOS code, an X keycode or a Qt key
 * with its keypad flag to a row number, and the public lookups return a copy of that row.
 * Modifiers go through small pair lists, each read in both directions, so a mapping is changed in
 * one place. The X11 list is built for each call, because two of its masks come from the caller.
 */
#include "KeyCodeMap.h"

#include "MirelNotesCore/Settings/KeyBinding.h"

#include <QHash>

#include <array>

namespace {

using namespace Qt;

constexpr KeyCodeEntry key(qint64 mac, quint32 evdev, int qtKey)
{
    return KeyCodeEntry{mac, evdev, qtKey, false};
}

// The flag keeps the two keys with one Qt value apart: Key_1 without it is macOS code 18, with it
// 83.
constexpr KeyCodeEntry keypadKey(qint64 mac, quint32 evdev, int qtKey)
{
    return KeyCodeEntry{mac, evdev, qtKey, true};
}

// Positions on an Apple keyboard and the evdev codes of the same positions on a
// PC keyboard. Modifier keys are never keys of a binding; Print, Scroll Lock and
// Pause have no macOS code.
constexpr std::array table{
    // letters
    key(0, 30, Key_A), key(1, 31, Key_S), key(2, 32, Key_D), key(3, 33, Key_F), key(4, 35, Key_H),
    key(5, 34, Key_G), key(6, 44, Key_Z), key(7, 45, Key_X), key(8, 46, Key_C), key(9, 47, Key_V),
    key(11, 48, Key_B), key(12, 16, Key_Q), key(13, 17, Key_W), key(14, 18, Key_E), key(15, 19, Key_R),
    key(16, 21, Key_Y), key(17, 20, Key_T), key(31, 24, Key_O), key(32, 22, Key_U), key(34, 23, Key_I),
    key(35, 25, Key_P), key(37, 38, Key_L), key(38, 36, Key_J), key(40, 37, Key_K), key(45, 49, Key_N),
    key(46, 50, Key_M),
    // digits
    key(18, 2, Key_1), key(19, 3, Key_2), key(20, 4, Key_3), key(21, 5, Key_4), key(23, 6, Key_5),
    key(22, 7, Key_6), key(26, 8, Key_7), key(28, 9, Key_8), key(25, 10, Key_9), key(29, 11, Key_0),
    // punctuation
    key(24, 13, Key_Equal), key(27, 12, Key_Minus), key(30, 27, Key_BracketRight), key(33, 26, Key_BracketLeft),
    key(39, 40, Key_Apostrophe), key(41, 39, Key_Semicolon), key(42, 43, Key_Backslash), key(43, 51, Key_Comma),
    key(44, 53, Key_Slash), key(47, 52, Key_Period), key(50, 41, Key_QuoteLeft), key(10, 86, Key_Less),
    // editing and navigation
    key(36, 28, Key_Return), key(48, 15, Key_Tab), key(49, 57, Key_Space), key(51, 14, Key_Backspace),
    key(53, 1, Key_Escape), key(117, 111, Key_Delete), key(114, 110, Key_Insert), key(110, 127, Key_Menu),
    key(115, 102, Key_Home), key(119, 107, Key_End), key(116, 104, Key_PageUp), key(121, 109, Key_PageDown),
    key(123, 105, Key_Left), key(124, 106, Key_Right), key(125, 108, Key_Down), key(126, 103, Key_Up),
    // function keys
    key(122, 59, Key_F1), key(120, 60, Key_F2), key(99, 61, Key_F3), key(118, 62, Key_F4), key(96, 63, Key_F5),
    key(97, 64, Key_F6), key(98, 65, Key_F7), key(100, 66, Key_F8), key(101, 67, Key_F9), key(109, 68, Key_F10),
    key(103, 87, Key_F11), key(111, 88, Key_F12), key(105, 183, Key_F13), key(107, 184, Key_F14),
    key(113, 185, Key_F15), key(106, 186, Key_F16), key(64, 187, Key_F17), key(79, 188, Key_F18),
    key(80, 189, Key_F19), key(90, 190, Key_F20),
    // keypad (Clear sits where a PC keyboard has Num Lock)
    keypadKey(65, 83, Key_Period), keypadKey(67, 55, Key_Asterisk), keypadKey(69, 78, Key_Plus),
    key(71, 69, Key_NumLock), keypadKey(75, 98, Key_Slash), keypadKey(76, 96, Key_Enter),
    keypadKey(78, 74, Key_Minus), keypadKey(81, 117, Key_Equal), keypadKey(82, 82, Key_0),
    keypadKey(83, 79, Key_1), keypadKey(84, 80, Key_2), keypadKey(85, 81, Key_3), keypadKey(86, 75, Key_4),
    keypadKey(87, 76, Key_5), keypadKey(88, 77, Key_6), keypadKey(89, 71, Key_7), keypadKey(91, 72, Key_8),
    keypadKey(92, 73, Key_9),
    // Japanese keys (a US layout gives Ro nothing) and volume keys
    key(93, 124, Key_yen), key(94, 89, Key_unknown), keypadKey(95, 121, Key_Comma), key(102, 123, Key_Hangul_Hanja),
    key(104, 122, Key_Hangul), key(72, 115, Key_VolumeUp), key(73, 114, Key_VolumeDown), key(74, 113, Key_VolumeMute),
};

// The values are row numbers in the table, so an index is valid only for the table it was built
// from.
struct Indexes {
    QHash<qint64, int> byMacCode;
    QHash<quint32, int> byX11Keycode;
    QHash<QPair<int, bool>, int> byQtKey;
};

const Indexes& indexes()
{
    // Initialised once, on the first call, and only read afterwards. A duplicate key in the table
    // would silently replace the earlier row here, so new rows need codes of their own.
    static const Indexes built = [] {
        Indexes result;
        for (int i = 0; i < int(table.size()); ++i) {
            result.byMacCode.insert(table[i].macCode, i);
            result.byX11Keycode.insert(table[i].x11Keycode(), i);
            // A row without a Qt key stays out of this index; otherwise any event that Qt reports
            // as Key_unknown would be taken for macOS code 94.
            if (table[i].qtKey != Key_unknown)
                result.byQtKey.insert({table[i].qtKey, table[i].keypad}, i);
        }
        return result;
    }();
    return built;
}

// Key is deduced from both arguments, so the caller must pass exactly the index's key type; that
// is why entryForQtKey builds its QPair explicitly.
template <typename Key>
std::optional<KeyCodeEntry> lookUp(const QHash<Key, int>& index, const Key& key)
{
    const auto found = index.constFind(key);
    if (found == index.constEnd())
        return std::nullopt;
    return table[*found];
}

// One macOS modifier bit and its Qt counterpart, used by qtModifiers and macModifiers alike, which
// keeps the two inverse to each other for these four.
struct ModifierPair {
    quint64 mac;
    Qt::KeyboardModifier qt;
};

constexpr std::array modifierPairs{
    ModifierPair{KeyBinding::shift, ShiftModifier},
    ModifierPair{KeyBinding::control, MetaModifier},
    ModifierPair{KeyBinding::option, AltModifier},
    ModifierPair{KeyBinding::command, ControlModifier},
};

// Differs from ModifierPair in that the right side can be missing, which both X11 conversions must
// test before using it.
struct X11ModifierPair {
    quint64 mac;
    quint16 x11; // 0 when the server has no ModN for it
};

std::array<X11ModifierPair, 4> x11ModifierPairs(const X11ModifierMasks& masks)
{
    // Shift and Control have fixed masks, while Alt and Super are whatever the caller found on the
    // server.
    return {{
        {KeyBinding::shift, X11ModifierMasks::shift},
        {KeyBinding::control, masks.super},
        {KeyBinding::option, masks.alt},
        {KeyBinding::command, X11ModifierMasks::control},
    }};
}

} // namespace

namespace KeyCodeMap {

std::span<const KeyCodeEntry> entries()
{
    // The table has static storage, so the span stays valid for the whole run.
    return table;
}

std::optional<KeyCodeEntry> entryForMacCode(qint64 macCode)
{
    return lookUp(indexes().byMacCode, macCode);
}

std::optional<KeyCodeEntry> entryForX11Keycode(quint32 x11Keycode)
{
    return lookUp(indexes().byX11Keycode, x11Keycode);
}

std::optional<KeyCodeEntry> entryForQtKey(int qtKey, bool keypad)
{
    return lookUp(indexes().byQtKey, QPair<int, bool>(qtKey, keypad));
}

std::optional<qint64> macKeyCode(quint32 nativeScanCode, int qtKey, Qt::KeyboardModifiers modifiers)
{
    // Scan code 38 is evdev 30 and gives macOS code 0, whatever letter the layout puts there. The
    // lowest keycode in the table is 9 (Escape, evdev 1), so a scan code of 0 finds nothing and
    // falls through to the Qt key.
    std::optional<KeyCodeEntry> entry = entryForX11Keycode(nativeScanCode);
    // The keypad flag is part of the key searched for: Key_Enter is found only with KeypadModifier
    // set, Key_Return only without it.
    if (!entry)
        entry = entryForQtKey(qtKey, modifiers.testFlag(KeypadModifier));
    if (!entry)
        return std::nullopt;
    return entry->macCode;
}

Qt::KeyboardModifiers qtModifiers(quint64 macFlags)
{
    Qt::KeyboardModifiers result;
    // Walking the pairs rather than the input bits is what drops the unknown ones.
    for (const ModifierPair& pair : modifierPairs)
        result.setFlag(pair.qt, (macFlags & pair.mac) != 0);
    return result;
}

quint64 macModifiers(Qt::KeyboardModifiers modifiers)
{
    quint64 result = 0;
    for (const ModifierPair& pair : modifierPairs)
        result |= modifiers.testFlag(pair.qt) ? pair.mac : 0;
    return result;
}

std::optional<quint16> x11Modifiers(quint64 macFlags, const X11ModifierMasks& masks)
{
    // With no modifier flags the result is a present 0, which is different from the empty result
    // for a modifier that cannot be expressed.
    quint16 state = 0;
    for (const X11ModifierPair& pair : x11ModifierPairs(masks)) {
        if ((macFlags & pair.mac) == 0)
            continue;
        // Skipping the missing modifier would yield the state of another, shorter combination, so
        // the whole conversion gives up.
        if (pair.x11 == 0)
            return std::nullopt;
        state |= pair.x11;
    }
    return state;
}

quint64 macModifiersFromX11(quint16 state, const X11ModifierMasks& masks)
{
    quint64 result = 0;
    // Each pair is tested by itself: if the masks give Alt and Super the same bit, that bit
    // reports both Option and Control. A zero mask never matches.
    for (const X11ModifierPair& pair : x11ModifierPairs(masks))
        result |= (pair.x11 != 0 && (state & pair.x11) != 0) ? pair.mac : 0;
    return result;
}

} // namespace KeyCodeMap
