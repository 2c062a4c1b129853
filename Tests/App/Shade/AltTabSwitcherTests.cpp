/*
 * Runs the rules of the Alt+Tab switcher as static functions over a small State that the caller
 * owns: whether it is shown, the highlighted group and whether Alt is down. A key press goes
 * through keyDown, which opens a hidden switcher by the show rule or acts on a shown one, and
 * releasing Alt goes through modifiersChanged, which confirms the highlight. An Outcome pairs
 * whether the key was consumed with the group to switch to, if there is one.
 */
#include "MirelNotes/Shade/AltTabSwitcher.h"

#include <gtest/gtest.h>

namespace {

using State = AltTabSwitcher::State;
using Key = AltTabSwitcher::Key;
using Outcome = AltTabSwitcher::Outcome;

constexpr quint32 alt = AltTabSwitcher::optionBit;
constexpr quint32 shift = AltTabSwitcher::shiftBit;
constexpr quint32 ctrl = 0x100000;   // Command
constexpr quint32 meta = 0x40000;    // Control
constexpr quint32 capsLock = 0x10000; // outside the mask

// A Key is a key code, modifiers and characters. Tab is told by its code, as cases with empty
// characters still open the switcher.
const Key altTab{48, alt, QStringLiteral("\t")};
const Key altShiftTab{48, alt | shift, QStringLiteral("\t")};
const Key escape{53, 0, QStringLiteral("\x1b")};

// Each digit gets the same key code here, so the characters alone decide which position is picked.
Key digitKey(const QString& characters, quint32 modifiers = alt)
{
    return {18, modifiers, characters};
}

TEST(AltTabSwitcher, VisibleGroupsKeepTheOrderOfTheVisibleWorkspaces)
{
    // The sequence comes from the order: 4, 2, 0, 3 with 0, 1, 2 visible gives 2, 0. Group 1 is
    // visible but not in that order, so it is left out.
    const struct {
        const char* name;
        QList<qint64> order;
        QList<qint64> visible;
        QList<int> expected;
    } cases[] = {
        {"allVisibleReordered", {2, 0, 1}, {0, 1, 2}, {2, 0, 1}},
        {"prefix", {0, 1, 2, 3, 4}, {0, 1, 2}, {0, 1, 2}},
        {"prefixReordered", {4, 2, 0, 3}, {0, 1, 2}, {2, 0}},
        {"oneHiddenOnItsOwn", {0, 1, 2, 3}, {0, 2, 3}, {0, 2, 3}},
        {"hiddenAndReordered", {3, 1, 0, 2}, {0, 2, 3}, {3, 0, 2}},
        {"noneVisible", {0, 1}, {}, {}},
        {"negativeIndex", {-1}, {0, 1}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AltTabSwitcher::visibleGroups(c.order, c.visible), c.expected) << c.name;
}

TEST(AltTabSwitcher, TheShowRuleHighlightsTheGroupAfterTheActiveOne)
{
    // The rule steps one place past the active group: in 2, 0, 1 with group 0 active it lands on
    // 1, and from 1 it wraps to 2. An active group outside the list counts as the first entry, so
    // 7 highlights 0, the second one. A single entry wraps to itself.
    const struct {
        const char* name;
        QList<int> visible;
        qint64 active;
        State expected;
    } cases[] = {
        {"afterActive", {2, 0, 1}, 0, {true, 1, false}},
        {"wraps", {2, 0, 1}, 1, {true, 2, false}},
        {"activeNotVisible", {2, 0, 1}, 7, {true, 0, false}},
        {"onlyOne", {3}, 7, {true, 3, false}},
        {"onlyOneActive", {3}, 3, {true, 3, false}},
        {"none", {}, 0, {false, 0, false}},
    };
    for (const auto& c : cases) {
        State state;
        AltTabSwitcher::show(state, c.visible, c.active);
        EXPECT_EQ(state, c.expected) << c.name;
    }
}

TEST(AltTabSwitcher, TheKeyDownMonitorOpensOnlyOnAnOpenShadeWithExactlyAlt)
{
    const QList<int> visible{2, 0, 1};
    const struct {
        const char* name;
        Key key;
        bool shadeOpen;
        Outcome outcome;
        // An empty state here is the default one: a key that passes does not even record Alt as
        // down, although most of these keys carry its bit.
        State after;
    } cases[] = {
        {"altTabOpens", altTab, true, {true, std::nullopt}, {true, 1, true}},
        {"capsLockIgnored", {48, alt | capsLock, {}}, true, {true, std::nullopt}, {true, 1, true}},
        {"closedShadePasses", altTab, false, {}, {}},
        {"plainTabPasses", {48, 0, {}}, true, {}, {}},
        {"ctrlAltTabPasses", {48, alt | ctrl, {}}, true, {}, {}},
        {"altShiftTabDoesNotOpen", altShiftTab, true, {}, {}},
        {"otherKeyPasses", digitKey(QStringLiteral("1")), true, {}, {}},
    };
    for (const auto& c : cases) {
        State state;
        EXPECT_EQ(AltTabSwitcher::keyDown(state, c.key, c.shadeOpen, visible, 0), c.outcome) << c.name;
        EXPECT_EQ(state, c.after) << c.name;
    }

    // With no group to show, the key is taken and Alt is recorded as down, but the switcher stays
    // hidden, so the release that follows has nothing to confirm.
    State none;
    EXPECT_EQ(AltTabSwitcher::keyDown(none, altTab, true, {}, 0), (Outcome{true, std::nullopt}))
        << "consumed also when no group is visible";
    EXPECT_EQ(none, (State{false, 0, true}));
}

TEST(AltTabSwitcher, EveryRowOfTheShownState)
{
    const QList<int> visible{2, 0, 1, 3};
    const State shown{true, 0, true}; // position 1
    const struct {
        const char* name;
        Key key;
        Outcome outcome;
        // A digit picks by position counted from one, not by group: "3" is the third entry of 2,
        // 0, 1, 3, which is group 1. Picking also hides the switcher and clears the Alt flag, so
        // letting go of Alt does not switch a second time. A leading plus is accepted, while
        // digits outside ASCII pass through.
        State after;
    } cases[] = {
        {"tabForward", altTab, {true, std::nullopt}, {true, 1, true}},
        {"shiftTabBack", altShiftTab, {true, std::nullopt}, {true, 2, true}},
        {"digitPicksAndSwitches", digitKey(QStringLiteral("3")), {true, 1}, {false, 1, false}},
        {"digitOne", digitKey(QStringLiteral("1")), {true, 2}, {false, 2, false}},
        {"plusSignedDigit", digitKey(QStringLiteral("+4")), {true, 3}, {false, 3, false}},
        {"digitBeyondPasses", digitKey(QStringLiteral("5")), {}, shown},
        {"zeroPasses", digitKey(QStringLiteral("0")), {}, shown},
        {"negativePasses", digitKey(QStringLiteral("-1")), {}, shown},
        {"signAlonePasses", digitKey(QStringLiteral("+")), {}, shown},
        {"twoCharactersPass", digitKey(QStringLiteral("1a")), {}, shown},
        {"arabicIndicDigitPasses", digitKey(QString(QChar(0x0663))), {}, shown},
        {"fullWidthDigitPasses", digitKey(QString(QChar(0xFF13))), {}, shown},
        {"escapeCancels", escape, {true, std::nullopt}, {false, 0, false}},
        {"ctrlTabPasses", {48, alt | ctrl, QStringLiteral("\t")}, {}, shown},
        {"metaTabPasses", {48, meta, QStringLiteral("\t")}, {}, shown},
        {"letterPasses", {0, alt, QStringLiteral("a")}, {}, shown},
    };
    for (const auto& c : cases) {
        State state = shown;
        // The shade is given as closed on purpose: it matters for opening, not for a switcher
        // already shown.
        EXPECT_EQ(AltTabSwitcher::keyDown(state, c.key, false, visible, 0), c.outcome) << c.name;
        EXPECT_EQ(state, c.after) << c.name;
    }
}

TEST(AltTabSwitcher, TabWrapsBothWaysAndAStrayHighlightCountsAsTheFirst)
{
    // The highlight is stored as a group, not a position: 3 happens to be the last entry of the
    // list below.
    State state{true, 3, true};
    const QList<int> visible{2, 0, 1, 3};
    AltTabSwitcher::handleKey(state, altTab, visible);
    EXPECT_EQ(state.highlightedGroup, 2) << "past the last: the first";
    AltTabSwitcher::handleKey(state, altShiftTab, visible);
    EXPECT_EQ(state.highlightedGroup, 3) << "before the first: the last";
    // Group 9 is not in the list, so it counts as position 0, and one step forward gives the
    // second entry, group 0.
    state.highlightedGroup = 9;
    AltTabSwitcher::handleKey(state, altTab, visible);
    EXPECT_EQ(state.highlightedGroup, 0);
    EXPECT_EQ(AltTabSwitcher::handleKey(state, altTab, {}), Outcome{}) << "no visible group: not taken";
}

TEST(AltTabSwitcher, ReleasingAltConfirmsOnceAndOnlyAfterAltTab)
{
    // The example of the rules: order 2, 0, 1, group 0 active.
    State state;
    const QList<int> visible{2, 0, 1};
    AltTabSwitcher::keyDown(state, altTab, true, visible, 0);
    EXPECT_EQ(state.highlightedGroup, 1);
    // The second press moves on from group 1, the last of 2, 0, 1, and so wraps to group 2.
    AltTabSwitcher::keyDown(state, altTab, true, visible, 0);
    EXPECT_EQ(state.highlightedGroup, 2);
    EXPECT_EQ(AltTabSwitcher::modifiersChanged(state, true), std::nullopt) << "still held";
    EXPECT_EQ(AltTabSwitcher::modifiersChanged(state, false), 2);
    // Confirming hides the switcher but keeps the highlighted group, which is why 2 remains in the
    // state.
    EXPECT_EQ(state, (State{false, 2, false}));
    EXPECT_EQ(AltTabSwitcher::modifiersChanged(state, false), std::nullopt) << "the second release path finds it hidden";
    EXPECT_EQ(AltTabSwitcher::confirm(state), std::nullopt);

    // Escape, then the release: no switch.
    AltTabSwitcher::keyDown(state, altTab, true, visible, 0);
    AltTabSwitcher::keyDown(state, escape, true, visible, 0);
    EXPECT_EQ(AltTabSwitcher::modifiersChanged(state, false), std::nullopt);

    // Alt held and released without the switcher: nothing.
    EXPECT_EQ(AltTabSwitcher::modifiersChanged(state, true), std::nullopt);
    // The flag follows the modifier even while the switcher is hidden.
    EXPECT_TRUE(state.optionKeyIsDown);
    EXPECT_EQ(AltTabSwitcher::modifiersChanged(state, false), std::nullopt);
    EXPECT_FALSE(state.optionKeyIsDown);
}

TEST(AltTabSwitcher, OnceShownKeysAreHandledAlsoWithTheShadeClosed)
{
    State state{true, 0, true};
    EXPECT_EQ(AltTabSwitcher::keyDown(state, altTab, false, {0, 1}, 0), (Outcome{true, std::nullopt}));
    EXPECT_EQ(state.highlightedGroup, 1);
}

} // namespace
