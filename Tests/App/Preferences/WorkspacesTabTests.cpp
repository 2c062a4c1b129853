#include "MirelNotes/Preferences/WorkspacesTab.h"

#include "WorkspacesFixture.h"

#include "MirelNotes/Preferences/SettingStepper.h"
#include "MirelNotes/Preferences/WorkspaceDot.h"
#include "MirelNotes/Preferences/WorkspaceDotRow.h"

#include <QCheckBox>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class WorkspacesTabTest : public WorkspacesTest {
protected:
    WorkspacesTab& open()
    {
        tab = &place(new WorkspacesTab(*prefs));
        return *tab;
    }
    SettingStepper& stepper() const { return *tab->findChild<SettingStepper*>(); }
    QList<bool> visibility() const
    {
        QList<bool> list;
        for (const WorkspaceConfig& workspace : prefs->workspaces())
            list.append(workspace.isVisible);
        return list;
    }

    WorkspacesTab* tab = nullptr;
};

TEST(WorkspacesTabTitle, SaysWorkspacesUnlessThereIsOne)
{
    EXPECT_EQ(WorkspacesTab::visibleCountTitle(1), QStringLiteral("Show 1 workspace"));
    EXPECT_EQ(WorkspacesTab::visibleCountTitle(5), QStringLiteral("Show 5 workspaces"));
    EXPECT_EQ(WorkspacesTab::visibleCountTitle(0), QStringLiteral("Show 0 workspaces"));
    EXPECT_EQ(WorkspacesTab::visibleCountTitle(20), QStringLiteral("Show 20 workspaces"));
}

TEST_F(WorkspacesTabTest, TheStepperMakesTheFirstNVisibleWithinOneToTwenty)
{
    setWorkspaceCount(20);
    QList<WorkspaceConfig> workspaces = prefs->workspaces();
    workspaces[7].isVisible = true; // a hidden gap: the count reads 4
    prefs->setWorkspaces(workspaces);
    open();
    EXPECT_EQ(stepper().title().text(), QStringLiteral("Show 4 workspaces"));
    stepper().decrement().click();
    EXPECT_EQ(prefs->tabGroupVisibleCount(), 3);
    EXPECT_EQ(visibility().mid(0, 8), QList<bool>({true, true, true, false, false, false, false, false}))
        << "exactly the first three, whatever was visible before";
    stepper().decrement().click();
    stepper().decrement().click();
    EXPECT_EQ(stepper().title().text(), QStringLiteral("Show 1 workspace"));
    EXPECT_FALSE(stepper().decrement().isEnabled());
    for (int i = 0; i < 19; ++i)
        stepper().increment().click();
    EXPECT_EQ(prefs->tabGroupVisibleCount(), 20);
    EXPECT_FALSE(stepper().increment().isEnabled());
}

TEST_F(WorkspacesTabTest, ToggleAllVisibleStoresOncePerWorkspaceAndCanHideThemAll)
{
    open();
    QCheckBox& all = tab->toggleAllVisible();
    EXPECT_FALSE(all.isChecked());
    EXPECT_EQ(all.toolTip(), QStringLiteral("Toggle all visible"));
    const QSignalSpy stored(prefs.get(), &AppPreferences::workspacesChanged);
    QTest::mouseClick(&all, Qt::LeftButton);
    EXPECT_EQ(stored.count(), 6) << "one store per workspace";
    EXPECT_EQ(visibility(), QList<bool>(6, true));
    EXPECT_TRUE(all.isChecked());
    QTest::mouseClick(&all, Qt::LeftButton);
    EXPECT_EQ(visibility(), QList<bool>(6, false));
    EXPECT_EQ(stepper().title().text(), QStringLiteral("Show 0 workspaces")) << "the count as stored, 0 included";
    for (const WorkspaceDot* dot : tab->findChild<WorkspaceDotRow*>()->dots())
        EXPECT_EQ(dot->opacity(), 0.25);
    stepper().increment().click();
    EXPECT_EQ(visibility(), QList<bool>({true, false, false, false, false, false})) << "from 0 one step up is 1";
}

} // namespace
