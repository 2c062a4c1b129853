#pragma once

#include <QList>

// What the group switcher shows: one card per visible group in display
// order, numbered from 1 as the digit keys pick them, and which one is
// highlighted.
namespace AltTabSwitcherModel {

struct Card {
    qint64 group = 0;     // the workspace's index: its colour and name
    int number = 0;       // its position among the shown groups, from 1
    bool highlighted = false;

    friend bool operator==(const Card&, const Card&) = default;
};

// The groups of `order` that `visible` holds, in the order's order: a
// workspace hidden on its own is never shown, and a visible index missing
// from the order is not invented.
QList<qint64> shownGroups(const QList<qint64>& order, const QList<qint64>& visible);

// The cards of `groups`; the one whose group equals `highlight` is
// highlighted, and a highlight that matches none highlights nothing.
QList<Card> cards(const QList<qint64>& groups, qint64 highlight);

} // namespace AltTabSwitcherModel
