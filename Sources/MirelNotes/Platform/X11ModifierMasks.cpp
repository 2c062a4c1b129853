#include "X11ModifierMasks.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <initializer_list>

namespace {

constexpr int firstModN = 3; // Mod1 is the fourth modifier, after Shift, Lock and Control

// The first of Mod1..Mod5 that holds a key giving one of the keysyms; 0 when none does.
quint16 maskHolding(const X11ModifierMasks::ModifierKeycodes& keycodes,
                    const X11ModifierMasks::KeysymsOfKeycode& keysymsOf, std::initializer_list<quint32> wanted)
{
    for (int modifier = firstModN; modifier < int(keycodes.size()); ++modifier) {
        for (const quint8 keycode : keycodes[modifier]) {
            const std::vector<quint32> keysyms = keysymsOf(keycode);
            const bool holds = std::any_of(keysyms.begin(), keysyms.end(), [&wanted](quint32 keysym) {
                return std::find(wanted.begin(), wanted.end(), keysym) != wanted.end();
            });
            if (holds)
                return quint16(1u << modifier);
        }
    }
    return 0;
}

} // namespace

X11ModifierMasks X11ModifierMasks::fromMapping(const ModifierKeycodes& keycodes, const KeysymsOfKeycode& keysymsOf)
{
    X11ModifierMasks masks;
    masks.alt = maskHolding(keycodes, keysymsOf, {XKB_KEY_Alt_L, XKB_KEY_Alt_R});
    masks.super = maskHolding(keycodes, keysymsOf, {XKB_KEY_Super_L, XKB_KEY_Super_R});
    masks.numLock = maskHolding(keycodes, keysymsOf, {XKB_KEY_Num_Lock});
    return masks;
}
