#pragma once

#include <QList>
#include <QString>

#include <optional>

// The Alt-Tab group switcher's rules, without windows or events: holding Alt
// and pressing Tab shows the visible tab groups with the one after the active
// group highlighted, further Tabs move the highlight (Shift backwards), a digit
// k picks the k-th visible group at once, Escape cancels, and releasing Alt
// switches to the highlighted group. Keys come as the stored key codes and
// modifier bits (KeyCodeMap::macModifiers, masked to 0x1E0000).
class AltTabSwitcher {
public:
    static constexpr int tabKeyCode = 48;
    static constexpr int escapeKeyCode = 53;
    static constexpr quint32 modifierMask = 0x1E0000;
    static constexpr quint32 shiftBit = 0x20000;
    static constexpr quint32 optionBit = 0x80000;

    // What the overlay shows, and whether Alt was seen held with the switcher.
    struct State {
        bool shown = false;
        int highlightedGroup = 0;
        bool optionKeyIsDown = false;
        friend bool operator==(const State&, const State&) = default;
    };

    struct Key {
        int keyCode = 0;
        quint32 modifiers = 0;
        QString characters; // ignoring modifiers
    };

    // Whether a key was taken, and the group to switch to when it ends the switch.
    struct Outcome {
        bool consumed = false;
        std::optional<int> switchTo;
        friend bool operator==(const Outcome&, const Outcome&) = default;
    };

    // The visible groups: the display order keeping only the workspaces `visible`
    // holds, so a workspace hidden on its own is never highlighted, numbered or
    // switched to.
    static QList<int> visibleGroups(const QList<qint64>& order, const QList<qint64>& visible);

    // The key-down monitor: `shadeOpen` is false without a shade (window mode counts as open).
    static Outcome keyDown(State& state, const Key& key, bool shadeOpen, const QList<int>& visible, qint64 activeGroup);
    // Shows the switcher with the group after the active one highlighted; nothing without visible groups.
    static void show(State& state, const QList<int>& visible, qint64 activeGroup);
    // A key while the switcher shows.
    static Outcome handleKey(State& state, const Key& key, const QList<int>& visible);
    // Hides a shown switcher and names the highlighted group; nothing when hidden.
    static std::optional<int> confirm(State& state);
    // A change of the held modifiers: Alt released after Alt-Tab confirms.
    static std::optional<int> modifiersChanged(State& state, bool optionHeld);

private:
    static bool exactly(const Key& key, quint32 modifiers);
    static std::optional<int> digit(const QString& characters, qsizetype count);
};
