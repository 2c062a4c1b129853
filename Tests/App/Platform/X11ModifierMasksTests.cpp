/*
 * Feeds made-up modifier mappings to X11ModifierMasks::fromMapping() and checks the masks found
 * for Alt, Super and Num Lock.
 */
#include "MirelNotes/Platform/X11ModifierMasks.h"

#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon-keysyms.h>

namespace {

TEST(X11ModifierMasks, ReadFromTheServersMappingNotAssumed)
{
    // Plays the keyboard table of the server. The place in each list is the level, so keycode 204
    // has Alt on its second level only.
    const auto keysyms = [](quint8 keycode) -> std::vector<quint32> {
        switch (keycode) {
        case 64: return {XKB_KEY_Alt_L, XKB_KEY_Meta_L};
        case 77: return {XKB_KEY_Num_Lock};
        case 133: return {XKB_KEY_Super_L};
        case 204: return {XKB_KEY_NoSymbol, XKB_KEY_Alt_L};
        case 206: return {XKB_KEY_NoSymbol, XKB_KEY_Super_L};
        case 207: return {XKB_KEY_NoSymbol, XKB_KEY_Hyper_L};
        default: return {};
        }
    };
    struct Case {
        const char* what;
        X11ModifierMasks::ModifierKeycodes mapping;
        X11ModifierMasks expected;
    };
    // The eight rows are Shift, Lock, Control and Mod1 to Mod5, and row n stands for the bit 1 <<
    // n. In the usual case keycode 64 is in row 3 and gives 0x08, 133 in row 6 gives 0x40 and 77
    // in row 4 gives 0x10. A mask of 0 means no such modifier.
    const std::vector<Case> cases{
        {"usual", {{{50}, {66}, {37}, {64, 204}, {77}, {}, {133, 206, 207}, {}}}, {0x08, 0x40, 0x10}},
        {"moved", {{{50}, {66}, {37}, {}, {}, {64}, {}, {133, 77}}}, {0x20, 0x80, 0x80}},
        {"alt on a second level only", {{{}, {}, {}, {}, {204}, {}, {}, {}}}, {0x10, 0, 0}},
        {"none", {{{50}, {66}, {37}, {207}, {}, {}, {}, {}}}, {0, 0, 0}},
        // A keysym under Shift, Lock or Control is not a ModN.
        {"core modifiers ignored", {{{64}, {77}, {133}, {}, {}, {}, {}, {}}}, {0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(X11ModifierMasks::fromMapping(c.mapping, keysyms), c.expected) << c.what;
}

} // namespace
