#include "MirelNotes/BuiltinPages/Tasks/TaskRowsModel.h"
#include "MirelNotes/BuiltinPages/Tasks/TasksPluginView.h"
#include "MirelNotes/Ui/ToastOverlay.h"
#include "MirelNotes/Ui/ToastView.h"
#include "MirelNotes/Shade/BuildInfoOverlay.h"
#include "MirelNotes/Ui/AppState.h"

#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include "Support/App/ImageDifference.h"
#include "Support/App/ShadeRig.h"
#include "Support/Settle.h"
#include "Support/TempVault.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbApp.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QListView>
#include <QTest>
#include <QToolButton>

#include <chrono>
#include <optional>

namespace {

// The most a colour channel changes under the toast when what lies under it goes.
constexpr int toastSeeThrough = 24;

// The running shade over a vault of task notes, on a real X server.
class TasksPageOnX11 : public XvfbAppTest, protected ShadeRig<TempVault> {
protected:
    void SetUp() override
    {
        XvfbAppTest::SetUp();
        if (!serverReady())
            return;
        makePrefs(QStringLiteral("tasks.page.x11."));
        vault.write(QStringLiteral("groceries.md"), "# Groceries\n\n- [ ] buy milk\n- [x] buy bread\n");
        vault.write(QStringLiteral("work/plan.md"), "---\ntags: [q1]\n---\n\n- [ ] write the plan\n  - [ ] ask Ann\n");
        makeShade(quietOptions());
        ASSERT_NO_FATAL_FAILURE(openShadeAfterFirstIndex());
    }

    // The point of the circle of the row whose task reads `text`, on the screen.
    static std::optional<QPoint> circleOf(QListView& list, const QString& text)
    {
        const auto& rows = *static_cast<const TaskRowsModel*>(list.model());
        for (int i = 0; i < rows.rowCount(); ++i) {
            if (rows.rowAt(i).kind == TaskRow::Kind::task && rows.rowAt(i).task.text == text) {
                const QRect row = list.visualRect(rows.index(i));
                return list.viewport()->mapToGlobal(QPoint(row.left() + 12 + 7, row.center().y()));
            }
        }
        return std::nullopt;
    }

    bool clickOnScreen(QPoint at) const
    {
        return server().xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                 QStringLiteral("click"), QStringLiteral("1")});
    }

    // What the X server shows in a rectangle of the screen.
    static QImage onScreen(const QRect& area)
    {
        return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    }
};

TEST_F(TasksPageOnX11, ATaskCheckedWithTheRealPointerIsWrittenToItsNote)
{
    TasksPluginView* page = openPluginTab<TasksPluginView>(QStringLiteral("builtin.tasks"), QStringLiteral("Tasks"));
    ASSERT_NE(page, nullptr) << "the tasks page is installed in the plug-in host";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page->window()));
    auto* list = page->findChild<QListView*>(QStringLiteral("tasksList"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible() && list->model()->rowCount() > 0; }, 5000));
    controller->window().grab().save(MirelTest::screenshotPath(QStringLiteral("tasks-page-x11-grouped")));

    const std::optional<QPoint> circle = circleOf(*list, QStringLiteral("buy milk"));
    ASSERT_TRUE(circle);
    ASSERT_TRUE(clickOnScreen(*circle));
    const QByteArray bothChecked("# Groceries\n\n- [x] buy milk\n- [x] buy bread\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return vault.read(QStringLiteral("groceries.md")) == bothChecked; }, 5000))
        << vault.read(QStringLiteral("groceries.md")).toStdString();

    QTest::mouseClick(page->findChild<QToolButton*>(QStringLiteral("tasksGrouping")), Qt::LeftButton);
    // The flat list arrives from the page's background listing.
    const auto* rows = static_cast<const TaskRowsModel*>(list->model());
    EXPECT_TRUE(QTest::qWaitFor([&] { return rows->rowCount() > 0 && rows->rowAt(0).showSource; }, 5000));
    controller->window().grab().save(MirelTest::screenshotPath(QStringLiteral("tasks-page-x11-flat")));
}

// A toggle the note refuses (another program changed the task's line since
// the page read it) is told where the user looks: the toast lies over the
// page on the screen itself, and nothing of the shade is drawn over it (the
// build label shares its corner).
TEST_F(TasksPageOnX11, ARefusedToggleIsToldOnTheScreenOverThePage)
{
    TasksPluginView* page = openPluginTab<TasksPluginView>(QStringLiteral("builtin.tasks"), QStringLiteral("Tasks"));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page->window()));
    auto* list = page->findChild<QListView*>(QStringLiteral("tasksList"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible() && circleOf(*list, QStringLiteral("buy milk")); }, 5000));
    MirelTest::settle(); // the page's layout is done: the circle stays where it is found
    const QPoint circle = *circleOf(*list, QStringLiteral("buy milk"));

    // No event is handled between the outside write and the click: the page
    // still shows the old line when the click reaches it.
    const QByteArray outside("# Groceries\n\n- [ ] buy oat milk\n- [x] buy bread\n");
    vault.write(QStringLiteral("groceries.md"), outside);
    ASSERT_TRUE(clickOnScreen(circle));
    ASSERT_TRUE(QTest::qWaitFor([&] { return appState.showToast(); }, 5000)) << "the toggle is refused";
    EXPECT_EQ(appState.toastKind(), ToastKind::warning);
    EXPECT_EQ(vault.read(QStringLiteral("groceries.md")), outside) << "the other program's line is kept";

    const QList<ToastOverlay*> overlays = controller->window().findChildren<ToastOverlay*>();
    ASSERT_EQ(overlays.size(), 1);
    ToastOverlay& overlay = *overlays.first();
    ASSERT_TRUE(QTest::qWaitFor([&] { return overlay.isVisible() && !overlay.isAnimating(); }, 5000));
    ToastView& capsule = *overlay.toastView();
    const QRect onPage(capsule.mapToGlobal(QPoint(0, 0)), capsule.size());
    const QRect pageArea(page->mapToGlobal(QPoint(0, 0)), page->size());
    EXPECT_TRUE(pageArea.contains(onPage)) << "the capsule lies over the page";
    MirelTest::settle();
    const QImage shown = onScreen(onPage);
    shown.save(MirelTest::screenshotPath(QStringLiteral("tasks-page-x11-refused-toggle")));
    auto* buildLabel = controller->window().findChild<BuildInfoOverlay*>();
    ASSERT_NE(buildLabel, nullptr);
    ASSERT_TRUE(buildLabel->isVisible());
    // The capsule lets 6 % of what lies under it show through, and all of it
    // past its rounded corners.
    const QRect inside = onPage.adjusted(3, 3, -3, -3);
    const QImage insideShown = onScreen(inside);
    buildLabel->hide();
    MirelTest::settle();
    EXPECT_LE(MirelTest::largestDifference(onScreen(inside), insideShown), toastSeeThrough)
        << "the build label is drawn over the toast";
    overlay.hide();
    EXPECT_TRUE(QTest::qWaitFor([&] { return onScreen(onPage) != shown; }, 5000))
        << "the screen shows the same there without the toast";
}

} // namespace
