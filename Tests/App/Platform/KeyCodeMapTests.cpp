/*
 * Checks the table that ties Mac key codes to evdev codes, X11 keycodes and Qt keys, and the
 * conversion of modifier sets between the three systems. The table tests cover lookups in each
 * direction, uniqueness and sample positions. The modifier tests cover all sixteen combinations,
 * bits that must be ignored, and a keyboard layout that lacks a modifier.
 */
#include "MirelNotes/Platform/KeyCodeMap.h"

#include "MirelNotesCore/Settings/KeyBinding.h"

#include <QSet>
#include <gtest/gtest.h>

#include <limits>

namespace {

// These follow Mac roles: command becomes Ctrl in Qt and X11, while control becomes Meta in Qt and
// Super in X11.
constexpr quint64 shift = KeyBinding::shift;
constexpr quint64 control = KeyBinding::control;
constexpr quint64 option = KeyBinding::option;
constexpr quint64 command = KeyBinding::command;

// Alt on Mod1, NumLock on Mod2, Super on Mod4: the usual X server layout.
const X11ModifierMasks usualMasks{0x08, 0x40, 0x10};

// Each lookup must return the very entry it started from, so two entries sharing a code would fail
// for at least one of them.
TEST(KeyCodeMap, EveryEntryRoundTripsByEachCode)
{
    for (const KeyCodeEntry& entry : KeyCodeMap::entries()) {
        SCOPED_TRACE(entry.macCode);
        EXPECT_EQ(KeyCodeMap::entryForMacCode(entry.macCode), entry);
        EXPECT_EQ(KeyCodeMap::entryForX11Keycode(entry.x11Keycode()), entry);
        EXPECT_EQ(entry.x11Keycode(), entry.evdevCode + 8);
        // Key_unknown marks an entry without a Qt key, which therefore cannot be looked up by one.
        if (entry.qtKey != Qt::Key_unknown) {
            EXPECT_EQ(KeyCodeMap::entryForQtKey(entry.qtKey, entry.keypad), entry);
        }
    }
}

TEST(KeyCodeMap, NoCodeAppearsTwice)
{
    QSet<qint64> macCodes;
    QSet<quint32> evdevCodes;
    QSet<QPair<int, bool>> qtKeys;
    for (const KeyCodeEntry& entry : KeyCodeMap::entries()) {
        EXPECT_FALSE(macCodes.contains(entry.macCode)) << entry.macCode;
        EXPECT_FALSE(evdevCodes.contains(entry.evdevCode)) << entry.evdevCode;
        macCodes.insert(entry.macCode);
        evdevCodes.insert(entry.evdevCode);
        if (entry.qtKey == Qt::Key_unknown)
            continue;
        // The keypad flag is part of the key: Key_1 belongs to both the digit row, code 18, and
        // the keypad, code 83.
        EXPECT_FALSE(qtKeys.contains({entry.qtKey, entry.keypad})) << entry.macCode;
        qtKeys.insert({entry.qtKey, entry.keypad});
    }
    // Counts distinct codes, so a duplicate would lower the number as surely as a missing entry.
    // Update the total when the table changes.
    EXPECT_EQ(macCodes.size(), 110); // 26 letters, 10 digits, 12 punctuation, 16 editing, 20 F, 18 keypad, 8 more
}

TEST(KeyCodeMap, PositionsFollowTheAppleKeyboard)
{
    struct Case {
        qint64 mac;
        quint32 evdev;
        int qtKey;
        bool keypad;
    };
    // Codes that are easy to confuse are paired here: 29 and 82 are both Key_0, told apart by the
    // keypad flag. Code 94 has an evdev position but no Qt key.
    const std::vector<Case> cases{
        {0, 30, Qt::Key_A, false},        {16, 21, Qt::Key_Y, false},      {6, 44, Qt::Key_Z, false},
        {29, 11, Qt::Key_0, false},       {10, 86, Qt::Key_Less, false},   {50, 41, Qt::Key_QuoteLeft, false},
        {51, 14, Qt::Key_Backspace, false}, {117, 111, Qt::Key_Delete, false}, {114, 110, Qt::Key_Insert, false},
        {125, 108, Qt::Key_Down, false},  {105, 183, Qt::Key_F13, false},  {90, 190, Qt::Key_F20, false},
        {71, 69, Qt::Key_NumLock, false}, {76, 96, Qt::Key_Enter, true},   {82, 82, Qt::Key_0, true},
        {95, 121, Qt::Key_Comma, true},   {94, 89, Qt::Key_unknown, false}, {74, 113, Qt::Key_VolumeMute, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mac);
        const std::optional<KeyCodeEntry> entry = KeyCodeMap::entryForMacCode(c.mac);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->evdevCode, c.evdev);
        EXPECT_EQ(entry->qtKey, c.qtKey);
        EXPECT_EQ(entry->keypad, c.keypad);
    }
}

TEST(KeyCodeMap, ModifierAndUnmappedKeysHaveNoEntry)
{
    // evdev: Ctrl, Shift, Alt, Super, Caps Lock, Print, Scroll Lock, Pause
    for (const quint32 evdev : {29u, 42u, 56u, 125u, 58u, 99u, 70u, 119u})
        EXPECT_FALSE(KeyCodeMap::entryForX11Keycode(evdev + 8)) << evdev;
    // 65536 would become 0, the code of the A key, if it were cut to 16 bits, so the lookup has to
    // compare the full value.
    for (const qint64 mac : {qint64(-1), qint64(127), qint64(65536), std::numeric_limits<qint64>::max(),
                             std::numeric_limits<qint64>::min()})
        EXPECT_FALSE(KeyCodeMap::entryForMacCode(mac)) << mac;
}

TEST(KeyCodeMap, KeyEventsMatchByScanCodeThenQtKey)
{
    struct Case {
        const char* what;
        quint32 scanCode;
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        std::optional<qint64> expected;
    };
    // The scan code is an X keycode, 8 above evdev. In the first case 29 gives evdev 21, the Y
    // position, so the result is 16 although the layout produced Z. Without a usable scan code the
    // Qt key decides, together with the keypad modifier. A shifted character such as Key_At then
    // finds nothing, since the table holds unshifted keys.
    const std::vector<Case> cases{
        {"scan code wins over a layout's key", 29, Qt::Key_Z, {}, 16},
        {"shifted key by position", 11, Qt::Key_At, Qt::ShiftModifier, 19},
        {"no scan code: Qt key", 0, Qt::Key_Y, {}, 16},
        {"unknown scan code: Qt key", 255, Qt::Key_Return, {}, 36},
        {"keypad digit", 0, Qt::Key_1, Qt::KeypadModifier, 83},
        {"row digit", 0, Qt::Key_1, {}, 18},
        {"keypad enter", 0, Qt::Key_Enter, Qt::KeypadModifier, 76},
        {"shifted character without scan code", 0, Qt::Key_At, Qt::ShiftModifier, std::nullopt},
        {"nothing known", 0, Qt::Key_unknown, {}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyCodeMap::macKeyCode(c.scanCode, c.qtKey, c.modifiers), c.expected) << c.what;
}

TEST(KeyCodeMap, ModifiersConvertBothWaysOverAllCombinations)
{
    // The four low bits stand for shift, control, option and command. Combination 10 is control
    // with command: Meta and Control in Qt, and 0x40 | 0x04 = 0x44 in X11.
    for (int combination = 0; combination < 16; ++combination) {
        const quint64 mac = ((combination & 1) ? shift : 0) | ((combination & 2) ? control : 0) |
                            ((combination & 4) ? option : 0) | ((combination & 8) ? command : 0);
        Qt::KeyboardModifiers qt;
        qt.setFlag(Qt::ShiftModifier, combination & 1);
        qt.setFlag(Qt::MetaModifier, combination & 2);
        qt.setFlag(Qt::AltModifier, combination & 4);
        qt.setFlag(Qt::ControlModifier, combination & 8);
        // Shift (0x01) and Control (0x04) are fixed bits in the X protocol; the bits for Alt and
        // Super depend on the server and must agree with usualMasks.
        const quint16 x11 = ((combination & 1) ? 0x01 : 0) | ((combination & 2) ? 0x40 : 0) |
                            ((combination & 4) ? 0x08 : 0) | ((combination & 8) ? 0x04 : 0);
        SCOPED_TRACE(combination);
        EXPECT_EQ(KeyCodeMap::qtModifiers(mac), qt);
        EXPECT_EQ(KeyCodeMap::macModifiers(qt), mac);
        EXPECT_EQ(KeyCodeMap::x11Modifiers(mac, usualMasks), x11);
        EXPECT_EQ(KeyCodeMap::macModifiersFromX11(x11, usualMasks), mac);
    }
}

TEST(KeyCodeMap, ForeignModifierBitsDrop)
{
    constexpr quint64 capsLock = 0x10000;
    constexpr quint64 numericPad = 0x200000;
    constexpr quint64 function = 0x800000;
    // Adds the lowest bit and bit 40, so a value wider than 32 bits is covered too.
    const quint64 foreign = capsLock | numericPad | function | 0x1 | (quint64(1) << 40);
    EXPECT_EQ(KeyCodeMap::qtModifiers(foreign | command), Qt::ControlModifier);
    EXPECT_EQ(KeyCodeMap::x11Modifiers(foreign | option, usualMasks), quint16(0x08));
    EXPECT_EQ(KeyCodeMap::macModifiers(Qt::KeypadModifier | Qt::GroupSwitchModifier | Qt::AltModifier), option);
    // Lock and NumLock (Mod2) and the mouse button bits are not modifiers of a chord.
    EXPECT_EQ(KeyCodeMap::macModifiersFromX11(0x02 | 0x10 | 0x100 | 0x04, usualMasks), command);
}

TEST(KeyCodeMap, MissingX11ModifierRefusesOnlyChordsThatNeedIt)
{
    // The second mask is Super's; zero means that the server has no such modifier.
    const X11ModifierMasks noSuper{0x08, 0, 0x10};
    // The whole chord is refused. Dropping only control would leave plain Alt, a different
    // shortcut.
    EXPECT_EQ(KeyCodeMap::x11Modifiers(control | option, noSuper), std::nullopt);
    EXPECT_EQ(KeyCodeMap::x11Modifiers(option | command, noSuper), quint16(0x0C));
    // With every bit set, control still must not appear: a zero mask may not count as matched.
    // Bits 0x01, 0x04 and 0x08 give the three others.
    EXPECT_EQ(KeyCodeMap::macModifiersFromX11(0xFF, noSuper), shift | option | command);
}

} // namespace
