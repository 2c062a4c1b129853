/*
 * Turns key events into changes of a State that the caller owns; the functions keep nothing
 * between calls. keyDown either opens the switcher through show or, while it is shown, hands the
 * key to handleKey. A switch ends in confirm, reached by a digit key or by modifiersChanged when
 * Alt is let go. The visible groups come in with each key, so the list may differ from one key to
 * the next.
 */
#include "AltTabSwitcher.h"

#include "MirelNotes/Shade/AltTabSwitcherModel.h"

#include "MirelNotesCore/Markdown/DecimalInteger.h"

#include <algorithm>

QList<int> AltTabSwitcher::visibleGroups(const QList<qint64>& order, const QList<qint64>& visible)
{
    QList<int> groups;
    for (const qint64 group : AltTabSwitcherModel::shownGroups(order, visible))
        groups.append(int(group));
    return groups;
}

bool AltTabSwitcher::exactly(const Key& key, quint32 modifiers)
{
    // Bits outside the mask are ignored, but an extra modifier inside it fails the match:
    // Shift+Alt+Tab does not open a hidden switcher.
    return (key.modifiers & modifierMask) == modifiers;
}

AltTabSwitcher::Outcome AltTabSwitcher::keyDown(State& state, const Key& key, bool shadeOpen, const QList<int>& visible,
                                                qint64 activeGroup)
{
    if (!shadeOpen && !state.shown)
        return {};
    if (key.keyCode == tabKeyCode && exactly(key, optionBit) && !state.shown) {
        state.optionKeyIsDown = true;
        show(state, visible, activeGroup);
        return {true, std::nullopt}; // also when no group shows
    }
    if (state.shown)
        return handleKey(state, key, visible);
    return {};
}

void AltTabSwitcher::show(State& state, const QList<int>& visible, qint64 activeGroup)
{
    if (visible.isEmpty())
        return;
    // An active group that is not in the list counts as position 0. With groups 4, 7, 9, active 9
    // wraps round to 4, and active 5 gives 7.
    const qsizetype position = std::max<qsizetype>(0, visible.indexOf(int(activeGroup)));
    state.highlightedGroup = visible.at((position + 1) % visible.size());
    state.shown = true;
}

AltTabSwitcher::Outcome AltTabSwitcher::handleKey(State& state, const Key& key, const QList<int>& visible)
{
    if (visible.isEmpty())
        return {};
    const qsizetype n = visible.size();
    const qsizetype p = std::max<qsizetype>(0, visible.indexOf(state.highlightedGroup));
    if (key.keyCode == escapeKeyCode) {
        state.shown = false;
        state.optionKeyIsDown = false;
        return {true, std::nullopt};
    }
    if (key.keyCode == tabKeyCode && exactly(key, optionBit | shiftBit)) {
        // Adding n keeps the remainder from going negative: p = 0 with n = 3 gives 2, the last
        // group.
        state.highlightedGroup = visible.at((p - 1 + n) % n);
        return {true, std::nullopt};
    }
    if (key.keyCode == tabKeyCode && exactly(key, optionBit)) {
        state.highlightedGroup = visible.at((p + 1) % n);
        return {true, std::nullopt};
    }
    const std::optional<int> k = digit(key.characters, n);
    if (!k)
        return {};
    state.highlightedGroup = visible.at(*k - 1);
    return {true, confirm(state)};
}

std::optional<int> AltTabSwitcher::digit(const QString& characters, qsizetype count)
{
    const std::optional<qint64> value = parseDecimalInteger(characters);
    // The upper bound keeps the caller's visible.at(k - 1) in range.
    if (!value || *value < 1 || *value > count)
        return std::nullopt;
    return int(*value);
}

std::optional<int> AltTabSwitcher::confirm(State& state)
{
    if (!state.shown)
        return std::nullopt;
    // Once this is cleared a second confirm returns nothing, so releasing Alt after a digit key
    // does not switch again.
    state.shown = false;
    state.optionKeyIsDown = false;
    return state.highlightedGroup;
}

std::optional<int> AltTabSwitcher::modifiersChanged(State& state, bool optionHeld)
{
    std::optional<int> switchTo;
    if (!optionHeld && state.optionKeyIsDown)
        switchTo = confirm(state);
    state.optionKeyIsDown = optionHeld;
    return switchTo;
}
