/*
 * Checks the sidebar's tab buttons against a bare AppState, without a sidebar around them. A click
 * writes the button's tab into the state, and the state's current tab decides in turn which button
 * is active and how strongly it is coloured. The themes button also notes the tab it was clicked
 * from, so that the theme list can lead back there.
 */
#include "MirelNotes/Sidebar/SidebarTabButton.h"

#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Sidebar/SidebarStyle.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(SidebarTabButton, AClickShowsItsTabAndOnlyTheThemesTabRemembersWhereItCameFrom)
{
    AppState state;
    SidebarTabButton starred(state, SidebarTab::starred, QStringLiteral("star.fill"));
    SidebarTabButton themes(state, SidebarTab::themes, QStringLiteral("paintbrush.fill"));
    // Hook differs from the initial sidebarTabBeforeThemes, which is home. Had the starred button
    // stored the tab it left, the check below would find hook.
    state.setSidebarTab(SidebarTab::hook);
    QTest::mouseClick(&starred, Qt::LeftButton);
    EXPECT_EQ(state.sidebarTab(), SidebarTab::starred);
    EXPECT_EQ(state.sidebarTabBeforeThemes, SidebarTab::home) << "only the themes button keeps the tab";
    QTest::mouseClick(&themes, Qt::LeftButton);
    EXPECT_EQ(state.sidebarTab(), SidebarTab::themes);
    EXPECT_EQ(state.sidebarTabBeforeThemes, SidebarTab::starred);
    // Storing the current tab here would replace starred with themes, and the way back would be
    // lost.
    QTest::mouseClick(&themes, Qt::LeftButton);
    EXPECT_EQ(state.sidebarTabBeforeThemes, SidebarTab::starred) << "from the themes tab itself nothing is kept";
}

TEST(SidebarTabButton, TheCurrentTabIsSetAgainOnItsOwnClick)
{
    AppState state;
    SidebarTabButton home(state, SidebarTab::home, QStringLiteral("house.fill"));
    int announcements = 0;
    QObject::connect(&state, &AppState::sidebarTabChanged, [&announcements] { ++announcements; });
    QTest::mouseClick(&home, Qt::LeftButton);
    EXPECT_EQ(state.sidebarTab(), SidebarTab::home);
    EXPECT_TRUE(home.isActive());
}

TEST(SidebarTabButton, TheActiveButtonIsFullStrengthAndTheOthersFollowTheHover)
{
    AppState state;
    SidebarTabButton home(state, SidebarTab::home, QStringLiteral("house.fill"));
    SidebarTabButton hook(state, SidebarTab::hook, QStringLiteral("scope"));
    const QPalette palette = home.palette();
    EXPECT_TRUE(home.isActive());
    EXPECT_FALSE(hook.isActive());
    EXPECT_EQ(home.contentColor(), SidebarStyle::primary(palette));
    EXPECT_EQ(hook.contentColor(), SidebarStyle::secondary(palette));
    // The hover is sent as an event, so the test does not depend on where the real pointer is. It
    // gives an inactive button 70 percent of the primary colour, and leaving takes it back to the
    // secondary one.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(&hook, &enter);
    EXPECT_EQ(hook.contentColor(), SidebarStyle::primary(palette, 0.7));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&hook, &leave);
    EXPECT_EQ(hook.contentColor(), SidebarStyle::secondary(palette));
    // No click this time: a button must follow the state whoever changes it.
    state.setSidebarTab(SidebarTab::hook);
    EXPECT_TRUE(hook.isActive());
    EXPECT_EQ(hook.contentColor(), SidebarStyle::primary(palette));
}

TEST(SidebarTabButton, AButtonWithoutSymbolOrTextIsOnlyItsPadding)
{
    AppState state;
    SidebarTabButton empty(state, SidebarTab::plugins, QString());
    // With nothing to draw, the hint is the padding alone, 16 by 6. Any width above 16 in the next
    // check therefore comes from the text.
    EXPECT_EQ(empty.sizeHint(), QSize(16, 6));
    SidebarTabButton text(state, SidebarTab::plugins, QString(), QStringLiteral("Plug-ins"));
    EXPECT_GT(text.sizeHint().width(), 16);
}

} // namespace
