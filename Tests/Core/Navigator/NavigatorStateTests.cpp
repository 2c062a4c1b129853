/*
 * Checks how the navigator's state reads its stored split width and how it keeps a usable pane
 * selected. The pane test is one continuous sequence: each step starts from the panes and the
 * selection left by the step before, so the order of its lines matters.
 */
#include "MirelNotesCore/Navigator/NavigatorState.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "Support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// The suite has a fixed name, so the key is removed first; otherwise a value from an earlier row
// could remain. An invalid variant leaves the key absent.
std::shared_ptr<UserDefaults> defaultsWith(const QVariant& width)
{
    const auto suite = UserDefaults::suite(MirelTest::settings(), QStringLiteral("NavigatorStateTests"));
    std::shared_ptr<UserDefaults> defaults = suite.defaults;
    defaults->remove(QStringLiteral("navigatorSplitWidth"));
    if (width.isValid())
        defaults->set(QStringLiteral("navigatorSplitWidth"), width);
    return defaults;
}

// Positive numbers are held between 150 and 800, so 1000 becomes 800 and 100 becomes 150. Zero,
// negatives, text, booleans and an absent value all give 560, even the text "300".
TEST(NavigatorState, SplitWidthIsClampedOrDefaulted)
{
    const std::vector<std::pair<QVariant, double>> rows{
        {QVariant(1000.0), 800}, {QVariant(100), 150}, {QVariant(280.0), 280}, {QVariant(), 560},
        {QVariant(0), 560},      {QVariant(-5.0), 560}, {QVariant(QStringLiteral("300")), 560}, {QVariant(true), 560},
    };
    for (const auto& [stored, expected] : rows)
        EXPECT_EQ(NavigatorState(*defaultsWith(stored)).splitWidth(), expected) << stored.toString().toStdString();
}

TEST(NavigatorState, PanesNeverRunOutAndTheSelectionFollowsRemovals)
{
    NavigatorState state(*defaultsWith({}));
    ASSERT_EQ(state.panes().size(), 1u);
    const QUuid first = state.panes()[0]->id();
    EXPECT_EQ(state.selectedPaneID(), first);
    state.removePane(first); // the only pane stays
    EXPECT_EQ(state.panes().size(), 1u);

    const QUuid second = state.addPane().id();
    const QUuid third = state.addPane().id();
    // Adding a pane also selects it.
    EXPECT_EQ(state.selectedPaneID(), third);
    EXPECT_EQ(&state.focusedPane(), state.panes()[2].get());

    state.removePane(third); // selected last: the one before it
    EXPECT_EQ(state.selectedPaneID(), second);
    state.setSelectedPaneID(first);
    state.removePane(first); // selected first: the next, which becomes first
    EXPECT_EQ(state.selectedPaneID(), second);
    ASSERT_EQ(state.panes().size(), 1u);

    const QUuid fourth = state.addPane().id();
    state.setSelectedPaneID(fourth);
    state.removePane(second); // not selected: the selection stays
    EXPECT_EQ(state.selectedPaneID(), fourth);

    // An unknown ID doesn't leave the focus without a pane.
    state.setSelectedPaneID(QUuid::createUuid()); // no pane has it: the first
    EXPECT_EQ(&state.focusedPane(), state.panes()[0].get());
}

} // namespace
