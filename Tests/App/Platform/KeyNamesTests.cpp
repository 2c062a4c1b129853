/*
 * Checks how shortcuts are written for the user: modifier words in a fixed order, then the key's
 * name. A key gets a fixed name, or else one from the keyboard layout, or else a question mark
 * with its number. FakeLayout replaces the real keymap, so the results do not depend on the
 * machine running the tests. Shortcut texts already written with Mac glyphs must come out in the
 * same form.
 */
#include "MirelNotes/Platform/KeyNames.h"

#include "MirelNotesCore/Settings/KeyBinding.h"

#include <QHash>
#include <gtest/gtest.h>

#include <limits>

#include <xkbcommon/xkbcommon-keysyms.h>

namespace {

// The words shown differ from these names: command is written Ctrl, control is written Super and
// option is written Alt.
constexpr quint64 shift = KeyBinding::shift;
constexpr quint64 control = KeyBinding::control;
constexpr quint64 option = KeyBinding::option;
constexpr quint64 command = KeyBinding::command;

// A layout given as X keycode -> keysym; an empty one stands for "no keymap".
class FakeLayout final : public KeyboardLayout {
public:
    explicit FakeLayout(QHash<quint32, quint32> keysyms = {})
        : m_keysyms(std::move(keysyms))
    {
    }
    // Gives no value for a keycode that is not listed, so an empty layout and a key without a
    // symbol look alike to the caller.
    std::optional<quint32> baseKeysym(quint32 x11Keycode) const override
    {
        const auto found = m_keysyms.constFind(x11Keycode);
        return found == m_keysyms.constEnd() ? std::nullopt : std::optional<quint32>(*found);
    }

private:
    QHash<quint32, quint32> m_keysyms;
};

// X keycodes of a few positions (evdev + 8).
constexpr quint32 x11A = 38, x11Y = 29, x11Grave = 49, x11Semicolon = 47, x11Minus = 20, x11Home = 110,
                  x11ForwardDelete = 119, x11F13 = 191, x11KeypadEnter = 104, x11KeypadMultiply = 63;

// Deliberately sparse: the test for unnamed keys relies on code 1 having no symbol here. Adding
// that position would change its result.
const FakeLayout usLayout({{x11A, XKB_KEY_a}, {x11Y, XKB_KEY_y}, {x11Grave, XKB_KEY_grave},
                           {x11Semicolon, XKB_KEY_semicolon}});

TEST(KeyNames, DisplayStringShowsModifierWordsInFixedOrderThenTheKey)
{
    struct Case {
        qint64 keyCode;
        quint64 modifiers;
        const char16_t* expected;
    };
    // A negative key code stands for no key: the result is a dash alone, even with all four
    // modifiers set. With every bit set on code 0, only the four known modifiers are written
    // before the A.
    const std::vector<Case> cases{
        {125, control | option | command, u"Ctrl+Alt+Super+↓"},
        {16, option | command, u"Ctrl+Alt+Y"},
        {49, option, u"Alt+Space"},
        {36, shift | command, u"Ctrl+Shift+Return"},
        {51, option, u"Alt+Backspace"},
        {96, command, u"Ctrl+F5"},
        // Caps Lock, function, numeric pad and unknown bits are never shown.
        {16, command | 0x10000 | 0x800000 | 0x200000 | 0x1, u"Ctrl+Y"},
        {0, 0x10000 | 0x800000 | 0x200000 | 0x1, u"A"},
        {0, ~quint64(0), u"Ctrl+Alt+Shift+Super+A"},
        {-1, control | option | shift | command, u"—"},
        {-1, 0, u"—"},
        {std::numeric_limits<qint64>::min(), command, u"—"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shortcutDisplayString(c.keyCode, c.modifiers, usLayout), QString::fromUtf16(c.expected))
            << c.keyCode << " " << c.modifiers;
    }
}

TEST(KeyNames, EverySixteenModifierCombinationKeepsTheOrderCtrlAltShiftSuper)
{
    struct Case {
        quint64 modifiers;
        const char* words;
    };
    // All sixteen subsets are listed with their exact text, so a change of order shows up in each
    // combination it affects.
    const std::vector<Case> cases{
        {0, ""},
        {command, "Ctrl+"},
        {option, "Alt+"},
        {shift, "Shift+"},
        {control, "Super+"},
        {command | option, "Ctrl+Alt+"},
        {command | shift, "Ctrl+Shift+"},
        {command | control, "Ctrl+Super+"},
        {option | shift, "Alt+Shift+"},
        {option | control, "Alt+Super+"},
        {shift | control, "Shift+Super+"},
        {command | option | shift, "Ctrl+Alt+Shift+"},
        {command | option | control, "Ctrl+Alt+Super+"},
        {command | shift | control, "Ctrl+Shift+Super+"},
        {option | shift | control, "Alt+Shift+Super+"},
        {command | option | shift | control, "Ctrl+Alt+Shift+Super+"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shortcutModifierText(c.modifiers), QLatin1String(c.words)) << c.modifiers;
        // Caps Lock and another foreign bit must leave the text as it was, including the empty
        // text for no modifiers.
        EXPECT_EQ(shortcutModifierText(c.modifiers | KeyBinding::capsLock | 0x800000), QLatin1String(c.words))
            << "foreign bits with " << c.modifiers;
        // Code 0 is found in usLayout as a lowercase a and shown as A, so the full string is the
        // same words followed by that letter.
        EXPECT_EQ(shortcutDisplayString(0, c.modifiers, usLayout), QLatin1String(c.words) + QLatin1Char('A'))
            << c.modifiers;
    }
}

TEST(KeyNames, GlyphTextsTakeTheSameForm)
{
    struct Case {
        const char16_t* glyphs;
        const char16_t* expected;
    };
    // Modifier glyphs at the start are gathered as a set and written in the fixed order, so ⇧⌘P
    // becomes Ctrl+Shift+P and a repeated ⌘ counts once. What follows is kept as it is, unless it
    // is exactly one known key glyph: ↩ becomes Return, but ↩↩ stays. A modifier glyph after the
    // key, as in A⌘, is left alone.
    const std::vector<Case> cases{
        // The toolbar's help texts.
        {u"⌃E", u"Super+E"},
        {u"⌘E", u"Ctrl+E"},
        // The keyboard shortcuts sheet, every row.
        {u"⌘N", u"Ctrl+N"},
        {u"⌘W", u"Ctrl+W"},
        {u"⌘,", u"Ctrl+,"},
        {u"⌘Q", u"Ctrl+Q"},
        {u"⌘⌥S", u"Ctrl+Alt+S"},
        {u"⇧⌘P", u"Ctrl+Shift+P"},
        {u"⇧⌘M", u"Ctrl+Shift+M"},
        {u"⌘+", u"Ctrl++"},
        {u"⌘\u2212", u"Ctrl+\u2212"},
        {u"⌘0", u"Ctrl+0"},
        {u"⌘⌥T", u"Ctrl+Alt+T"},
        {u"⌘F", u"Ctrl+F"},
        {u"⌘G", u"Ctrl+G"},
        {u"⇧⌘G", u"Ctrl+Shift+G"},
        {u"⌘B", u"Ctrl+B"},
        {u"⌘T", u"Ctrl+T"},
        {u"⇧⌘K", u"Ctrl+Shift+K"},
        {u"⌘⌥1\u20135", u"Ctrl+Alt+1\u20135"},
        {u"⌥↑/↓", u"Alt+↑/↓"},
        {u"⌘.", u"Ctrl+."},
        {u"⌃Tab", u"Super+Tab"},
        {u"⇧⌃Tab", u"Shift+Super+Tab"},
        {u"⌥Tab", u"Alt+Tab"},
        {u"⇧⌥Tab", u"Alt+Shift+Tab"},
        {u"Tab", u"Tab"},
        {u"⇧Tab", u"Shift+Tab"},
        {u"⇧↩", u"Shift+Return"},
        {u"↩", u"Return"},
        {u"⌥⌫", u"Alt+Backspace"},
        {u"⎋", u"Esc"},
        {u"⇥", u"Tab"},
        {u"⇧↩↩", u"Shift+↩↩"},
        {u"Esc", u"Esc"},
        // Edges: glyphs alone, repeated, and a glyph inside the key part.
        {u"", u""},
        {u"⌘", u"Ctrl+"},
        {u"⌘⌘A", u"Ctrl+A"},
        {u"A⌘", u"A⌘"},
    };
    for (const Case& c : cases) {
        const QString glyphs = QString::fromUtf16(c.glyphs);
        EXPECT_EQ(shortcutDisplayText(glyphs), QString::fromUtf16(c.expected)) << glyphs.toStdString();
    }
}

TEST(KeyNames, FixedNamesNeedNoLayout)
{
    struct Case {
        qint64 keyCode;
        const char16_t* expected;
    };
    const std::vector<Case> cases{
        {36, u"Return"}, {48, u"Tab"}, {49, u"Space"}, {51, u"Backspace"}, {53, u"Esc"}, {122, u"F1"}, {120, u"F2"},
        {99, u"F3"}, {118, u"F4"}, {96, u"F5"},   {97, u"F6"}, {98, u"F7"}, {100, u"F8"}, {101, u"F9"},
        {109, u"F10"}, {103, u"F11"}, {111, u"F12"}, {123, u"←"}, {124, u"→"}, {125, u"↓"}, {126, u"↑"},
    };
    // This layout answers for no key, so a name that still appears cannot have come from it.
    const FakeLayout noKeymap;
    for (const Case& c : cases)
        EXPECT_EQ(shortcutKeyName(c.keyCode, noKeymap), QString::fromUtf16(c.expected)) << c.keyCode;
}

TEST(KeyNames, OtherKeysAreNamedByTheLayout)
{
    // Listed by X keycode, while the cases below use Mac codes. Mac code 0 is evdev 30 and so X
    // keycode 38, where this layout has q, and the name is Q.
    const FakeLayout layout({
        {x11A, XKB_KEY_q},                      // a French layout's A position
        {x11Semicolon, XKB_KEY_eacute},         // é is upper-cased
        {x11Grave, XKB_KEY_dead_circumflex},    // a dead key gives its spacing accent
        {x11Minus, XKB_KEY_ssharp},             // full upper-casing, locale-free
        {x11Home, XKB_KEY_Home},                // no character: the keysym's name
        {x11ForwardDelete, XKB_KEY_Delete},
        {x11F13, XKB_KEY_XF86Tools},
        {x11KeypadEnter, XKB_KEY_KP_Enter},
        {x11KeypadMultiply, XKB_KEY_KP_Multiply},
    });
    struct Case {
        qint64 keyCode;
        const char16_t* expected;
    };
    // F13, code 105, takes its name from the layout, unlike F1 to F12. Delete and KP_Enter must
    // show their keysym names rather than a control character.
    const std::vector<Case> cases{
        {0, u"Q"},          {41, u"É"},          {50, u"^"},         {27, u"SS"},       {115, u"Home"},
        {117, u"Delete"},   {105, u"XF86Tools"}, {76, u"KP_Enter"}, {67, u"*"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shortcutKeyName(c.keyCode, layout), QString::fromUtf16(c.expected)) << c.keyCode;
}

TEST(KeyNames, UnnamedKeysShowTheirNumber)
{
    struct Case {
        qint64 keyCode;
        const KeyboardLayout* layout;
        const char* expected;
    };
    const FakeLayout noKeymap;
    // Code 105 is a known key that lacks a name only because there is no keymap. The last two rows
    // check that a large code is printed in full rather than narrowed.
    const std::vector<Case> cases{
        {0, &noKeymap, "?0"},        // no keymap (offscreen)
        {105, &noKeymap, "?105"},
        {1, &usLayout, "?1"},        // the layout has no symbol on the key
        {127, &usLayout, "?127"},    // no such key
        {65536, &usLayout, "?65536"},
        {std::numeric_limits<qint64>::max(), &usLayout, "?9223372036854775807"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shortcutKeyName(c.keyCode, *c.layout), QLatin1String(c.expected)) << c.keyCode;
    // The modifier words remain even when the key has no name, unlike the lone dash for a negative
    // code.
    EXPECT_EQ(shortcutDisplayString(0, command, noKeymap), QStringLiteral("Ctrl+?0"));
}

} // namespace
