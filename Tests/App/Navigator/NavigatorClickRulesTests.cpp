/*
 * Runs clicks on a list of rows through one static call and checks what comes out: modifiers, the
 * current selection, the rows and the clicked URL go in, and a new selection plus a flag for
 * opening a tab come back. A table starts each click from its own selection, while the last test
 * feeds the outcome of one click into the next. Rows are named by letters, and inputs and
 * expectations turn into URLs through the same helper, so the two compare equal.
 */
#include "MirelNotes/Navigator/NavigatorClickRules.h"

#include <gtest/gtest.h>

namespace {

// Turns "a" into the URL of /vault/a.md. Building the URL does not touch the disk, so the file
// need not exist.
QUrl clickURL(const QString& name)
{
    return QUrl::fromLocalFile(QStringLiteral("/vault/") + name + QStringLiteral(".md"));
}

// Rows a, b, c, d, e in this order.
QList<RecentItem> clickRows()
{
    QList<RecentItem> items;
    // The order is part of the test: Shift ranges follow it, so an anchor on b and a click on d
    // must give b, c and d.
    for (const char* letter : {"a", "b", "c", "d", "e"}) {
        const QString name = QString::fromLatin1(letter);
        RecentItem item;
        item.url = clickURL(name);
        item.name = name + QStringLiteral(".md");
        items.append(item);
    }
    return items;
}

QSet<QUrl> clickSet(std::initializer_list<const char*> names)
{
    QSet<QUrl> set;
    for (const char* name : names)
        set.insert(clickURL(QString::fromLatin1(name)));
    return set;
}

// One click: the state before it, the click itself and the state expected after it. Rows are given
// by letter, and an unset `focused` means that no row has the focus.
struct ClickCase {
    const char* what;
    Qt::KeyboardModifiers modifiers;
    std::optional<QString> focused;
    QSet<QUrl> multiple;
    QString clicked;
    std::optional<QString> expectedFocus;
    QSet<QUrl> expectedMultiple;
    bool opensTab;
};

TEST(NavigatorClickRules, EachModifierAndTheirOrder)
{
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    // The focus and the multiple selection are separate: with a focused and an empty set, Ctrl on
    // c expects the set {c}, not {a, c}. The name "hidden" becomes /vault/hidden.md, which is not
    // among the rows, so no range can start there.
    const QList<ClickCase> cases = {
        {"plain click focuses the row alone", none, "a", clickSet({"a", "b"}), "c", "c", {}, false},
        {"plain click on the focused row empties the multiple selection", none, "b", clickSet({"b", "d"}), "b", "b", {},
         false},
        {"plain click with nothing focused", none, std::nullopt, {}, "d", "d", {}, false},
        {"Alt opens a tab and keeps the selection", Qt::AltModifier, "a", clickSet({"a", "b"}), "c", "a",
         clickSet({"a", "b"}), true},
        {"Alt+Ctrl opens a tab", Qt::AltModifier | Qt::ControlModifier, "a", {}, "c", "a", {}, true},
        {"Alt+Shift opens a tab", Qt::AltModifier | Qt::ShiftModifier, "a", {}, "c", "a", {}, true},
        {"Ctrl on a non-member adds it and focuses it", Qt::ControlModifier, "a", {}, "c", "c", clickSet({"c"}), false},
        {"Ctrl on a member removes it and keeps the focus", Qt::ControlModifier, "c", clickSet({"b", "c"}), "b", "c",
         clickSet({"c"}), false},
        {"Ctrl on the focused member removes it, focus stays", Qt::ControlModifier, "c", clickSet({"c"}), "c", "c", {},
         false},
        {"Ctrl+Shift is a Ctrl click", Qt::ControlModifier | Qt::ShiftModifier, "a", {}, "d", "d", clickSet({"d"}),
         false},
        {"Shift selects the range downward, anchor stays", Qt::ShiftModifier, "b", {}, "d", "b",
         clickSet({"b", "c", "d"}), false},
        {"Shift selects the range upward", Qt::ShiftModifier, "d", {}, "a", "d", clickSet({"a", "b", "c", "d"}), false},
        {"Shift replaces an earlier Ctrl selection", Qt::ShiftModifier, "b", clickSet({"e"}), "c", "b",
         clickSet({"b", "c"}), false},
        {"Shift on the anchor itself", Qt::ShiftModifier, "c", {}, "c", "c", clickSet({"c"}), false},
        {"Shift without an anchor is a plain click", Qt::ShiftModifier, std::nullopt, clickSet({"a"}), "c", "c", {},
         false},
        {"Shift with a hidden anchor is a plain click", Qt::ShiftModifier, "hidden", clickSet({"a"}), "c", "c", {},
         false},
    };
    for (const ClickCase& c : cases) {
        // Built anew for each case, so no case depends on the outcome of another.
        NavigatorClickRules::Selection current;
        if (c.focused)
            current.selectedURL = clickURL(*c.focused);
        current.selectedURLs = c.multiple;
        const NavigatorClickRules::Outcome outcome =
            NavigatorClickRules::click(c.modifiers, current, clickRows(), clickURL(c.clicked));
        // Stays empty when a case expects no focus, which differs from an optional holding an
        // empty URL.
        std::optional<QUrl> focus;
        if (c.expectedFocus)
            focus = clickURL(*c.expectedFocus);
        EXPECT_EQ(outcome.selection.selectedURL, focus) << c.what;
        EXPECT_EQ(outcome.selection.selectedURLs, c.expectedMultiple) << c.what;
        EXPECT_EQ(outcome.openInNewTab, c.opensTab) << c.what;
    }
}

// After a plain click on A, a Ctrl click on B leaves B alone in the set.
TEST(NavigatorClickRules, CtrlAfterAPlainClickDoesNotAddTheFocusedRow)
{
    // The empty braces start with nothing focused and nothing selected; this click leaves a
    // focused with an empty set.
    const auto first = NavigatorClickRules::click(Qt::NoModifier, {}, clickRows(), clickURL(QStringLiteral("a")));
    const auto second =
        NavigatorClickRules::click(Qt::ControlModifier, first.selection, clickRows(), clickURL(QStringLiteral("b")));
    EXPECT_EQ(second.selection.selectedURLs, clickSet({"b"}));
    EXPECT_EQ(second.selection.selectedURL, clickURL(QStringLiteral("b")));
}

} // namespace
