#include "MirelNotesCore/Notes/StickyNoteState.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

TEST(StickyNoteState, StartsExpandedFloatingAndEditable)
{
    const StickyNoteState state;
    EXPECT_FALSE(state.isCollapsed());
    EXPECT_TRUE(state.isFloating());
    EXPECT_FALSE(state.isReadOnly());
}

// Each flag through its setter and through the property system, as a view
// bound to it would set it.
TEST(StickyNoteState, EachFlagSignalsOncePerChange)
{
    struct Flag {
        const char* name;
        void (StickyNoteState::*set)(bool);
        void (StickyNoteState::*changed)(bool);
        bool initial;
    };
    const Flag flags[] = {
        {"isCollapsed", &StickyNoteState::setCollapsed, &StickyNoteState::isCollapsedChanged, false},
        {"isFloating", &StickyNoteState::setFloating, &StickyNoteState::isFloatingChanged, true},
        {"isReadOnly", &StickyNoteState::setReadOnly, &StickyNoteState::isReadOnlyChanged, false},
    };
    for (const Flag& flag : flags) {
        StickyNoteState state;
        QSignalSpy spy(&state, flag.changed);
        (state.*flag.set)(flag.initial);
        EXPECT_EQ(spy.size(), 0) << flag.name;
        (state.*flag.set)(!flag.initial);
        (state.*flag.set)(!flag.initial);
        ASSERT_EQ(spy.size(), 1) << flag.name;
        EXPECT_EQ(spy.at(0).at(0).toBool(), !flag.initial) << flag.name;
        EXPECT_EQ(state.property(flag.name).toBool(), !flag.initial) << flag.name;
        EXPECT_TRUE(state.setProperty(flag.name, flag.initial)) << flag.name;
        EXPECT_EQ(spy.size(), 2) << flag.name;
        EXPECT_EQ(state.property(flag.name).toBool(), flag.initial) << flag.name;
    }
}

TEST(StickyNoteState, CallbacksDoNothingUntilSetAndThenReachTheController)
{
    StickyNoteState state;
    state.onClose();
    state.onToggleCollapse(true);
    state.onToggleFloat();
    state.onRestore();
    EXPECT_FALSE(state.isCollapsed()); // the state never acts on its own flags
    EXPECT_TRUE(state.isFloating());

    std::vector<QString> calls;
    state.onClose = [&calls] { calls.push_back(QStringLiteral("close")); };
    state.onToggleCollapse = [&calls](bool snap) { calls.push_back(snap ? QStringLiteral("snap") : QStringLiteral("collapse")); };
    state.onToggleFloat = [&calls] { calls.push_back(QStringLiteral("float")); };
    state.onRestore = [&calls] { calls.push_back(QStringLiteral("restore")); };
    state.onToggleCollapse(false);
    state.onToggleCollapse(true);
    state.onToggleFloat();
    state.onRestore();
    state.onClose();
    EXPECT_EQ(calls, (std::vector<QString>{QStringLiteral("collapse"), QStringLiteral("snap"), QStringLiteral("float"),
                                           QStringLiteral("restore"), QStringLiteral("close")}));
}

} // namespace
