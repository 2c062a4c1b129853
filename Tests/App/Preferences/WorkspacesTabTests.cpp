#include "MirelNotes/Preferences/WorkspacesTab.h"

#include "WorkspacesFixture.h"

#include "MirelNotes/Preferences/SettingStepper.h"
#include "MirelNotes/Preferences/WorkspaceDot.h"
#include "MirelNotes/Preferences/WorkspaceDotRow.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QLabel>
#include <QToolButton>
#include <QWindow>

#include <cstdlib>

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

// A drag reaches the window and Qt hands it to the widget under the pointer
// that takes drags. Our own dot, dragged from either end of a row of twenty,
// is let go at every pixel across the rounded panel the dots sit on, at the
// dots' height: the panel's margin beside the first dot included. It lands
// in the place of the dot drawn nearest the pointer.
TEST_F(WorkspacesTabTest, ADropAtEveryPixelAcrossTheDotsPanelPutsTheDotAtTheNearestPlace)
{
    setWorkspaceCount(20);
    const QList<WorkspaceConfig> original = prefs->workspaces();
    open();
    host->resize(760, host->height()); // room for the twenty dots
    host->layout()->activate();
    WorkspaceDotRow& row = *tab->findChild<WorkspaceDotRow*>();
    ASSERT_EQ(row.dots().size(), 20);
    const QWidget& panel = *row.parentWidget();
    QWindow& window = *host->windowHandle();
    const auto centreX = [&](qint64 place) {
        return row.dots().at(place)->mapTo(&panel, row.dots().at(place)->rect().center()).x();
    };
    const int y = row.dots().first()->mapTo(&panel, row.dots().first()->rect().center()).y();
    ASSERT_GT(centreX(0) - panel.rect().left(), 10) << "a margin beside the first dot";
    for (const qint64 from : {qint64(19), qint64(0)}) {
        const QString dragged = QStringLiteral("W%1").arg(from);
        for (int x = panel.rect().left(); x <= panel.rect().right(); ++x) {
            prefs->setWorkspaces(original);
            qint64 nearest = 0;
            for (qint64 place = 1; place < 20; ++place) {
                if (std::abs(x - centreX(place)) < std::abs(x - centreX(nearest)))
                    nearest = place;
            }
            const QPoint at = panel.mapTo(host.get(), QPoint(x, y));
            QMimeData mime;
            mime.setText(QString::number(from));
            row.beginDrag(from);
            QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&window, &enter);
            QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&window, &move);
            QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&window, &drop);
            row.endDrag();
            EXPECT_EQ(names().indexOf(dragged), nearest) << "from " << from << ", x " << x << " of the panel";
        }
    }
}

} // namespace
