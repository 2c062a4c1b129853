/*
 * Runs the whole shade window on an X server and checks a task with a click that comes from the
 * server rather than from Qt's test functions. Set-up writes the notes, builds the controller over
 * them, waits for the first index and expands the shade; the test then opens the tasks tab, finds
 * the page among the window's children and clicks a row's circle. The result is read from the note
 * on disk.
 */
#include "MirelNotes/BuiltinPages/TaskRowsModel.h"
#include "MirelNotes/BuiltinPages/TasksPluginView.h"
#include "MirelNotes/Shell/ShadeWindowController.h"
#include "MirelNotes/Ui/AppState.h"

#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include "Support/Settle.h"
#include "Support/TempVault.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbApp.h"

#include <QFile>
#include <QListView>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QUuid>

#include <chrono>

namespace {

// The running shade over a vault of task notes, on a real X server.
class TasksPageOnX11 : public XvfbAppTest {
protected:
    void SetUp() override
    {
        XvfbAppTest::SetUp();
        // Without a server nothing below is built, and the preferences and the controller stay
        // null.
        if (!serverReady())
            return;
        // A fresh name for each run keeps settings from one run out of the next.
        prefs = std::make_unique<AppPreferences>(QStringLiteral("tasks.page.x11.") + QUuid::createUuid().toString(QUuid::Id128));
        // The tree and the notes are in place before the controller is made, so its first index
        // already covers them.
        prefs->setFileTrees({FileTreeConfig::make(QUuid::createUuid(), vault.root(), std::nullopt, false, true)});
        put(QStringLiteral("groceries.md"), "# Groceries\n\n- [ ] buy milk\n- [x] buy bread\n");
        put(QStringLiteral("work/plan.md"), "---\ntags: [q1]\n---\n\n- [ ] write the plan\n  - [ ] ask Ann\n");
        ShadeOptions options;
        options.slideDuration = std::chrono::milliseconds(1);
        options.session = PlatformSession::Kind::none;
        controller = std::make_unique<ShadeWindowController>(appState, *prefs, ShadeHooks{}, ShadeViewFactories{}, options);
        MarkdownDB& db = controller->markdownDB();
        // If the index is already finished, no further signal would come and the wait would run
        // out, so it is waited for only while it is being built.
        if (db.isIndexing()) {
            QSignalSpy indexed(&db, &MarkdownDB::indexingFinished);
            ASSERT_TRUE(indexed.wait(10000));
        }
        controller->expandShade(false);
        MirelTest::settle();
    }

    void put(const QString& relative, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(vault.path(relative)).path());
        QFile file(vault.path(relative));
        // A failed assertion leaves only this function; the caller runs on with the file missing.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray bytesOf(const QString& relative) const
    {
        QFile file(vault.path(relative));
        // An unreadable file gives empty bytes, which match no expected text, so a polling caller
        // simply tries again.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Opens the built-in tasks plug-in's tab, as the sidebar's plug-ins tab
    // or a restored tab does.
    TasksPluginView* openTasksTab()
    {
        controller->noteStore()->openTab(NoteStore::pluginURL(QStringLiteral("builtin.tasks"), QStringLiteral("Tasks")));
        MirelTest::settle();
        // Null when the window has no tasks page, which the caller must check.
        return controller->window().findChild<TasksPluginView*>();
    }

    // Members are destroyed from the last to the first: the controller goes before the
    // preferences, the state and the vault it works on.
    TempVault vault;
    AppState appState;
    std::unique_ptr<AppPreferences> prefs;
    std::unique_ptr<ShadeWindowController> controller;
};

TEST_F(TasksPageOnX11, ATaskCheckedWithTheRealPointerIsWrittenToItsNote)
{
    TasksPluginView* page = openTasksTab();
    ASSERT_NE(page, nullptr) << "the tasks page is installed in the plug-in host";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page->window()));
    auto* list = page->findChild<QListView*>(QStringLiteral("tasksList"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible() && list->model()->rowCount() > 0; }, 5000));
    controller->window().grab().save(MirelTest::screenshotPath(QStringLiteral("tasks-page-x11-grouped")));

    const auto& rows = *static_cast<const TaskRowsModel*>(list->model());
    int milk = -1;
    // The kind is checked first, as only task rows have a task text to compare.
    for (int i = 0; i < rows.rowCount(); ++i)
        if (rows.rowAt(i).kind == TaskRow::Kind::task && rows.rowAt(i).task.text == QStringLiteral("buy milk"))
            milk = i;
    ASSERT_GE(milk, 0);
    const QRect row = list->visualRect(rows.index(milk));
    // The pointer is moved in screen coordinates, hence the mapping. The spot lies 19 pixels from
    // the row's left edge, on the circle.
    const QPoint circle = list->viewport()->mapToGlobal(QPoint(row.left() + 12 + 7, row.center().y()));
    ASSERT_TRUE(server().xdotool({QStringLiteral("mousemove"), QString::number(circle.x()), QString::number(circle.y()),
                                  QStringLiteral("click"), QStringLiteral("1")}));
    const QByteArray bothChecked("# Groceries\n\n- [x] buy milk\n- [x] buy bread\n");
    // The click travels through the server and is handled in the event loop, so the file is polled
    // rather than read once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bytesOf(QStringLiteral("groceries.md")) == bothChecked; }, 5000))
        << bytesOf(QStringLiteral("groceries.md")).toStdString();

    QTest::mouseClick(page->findChild<QToolButton*>(QStringLiteral("tasksGrouping")), Qt::LeftButton);
    MirelTest::settle();
    // The reference taken before the switch is used again: grouping changes the model's rows, not
    // the model.
    EXPECT_TRUE(rows.rowAt(0).showSource);
    controller->window().grab().save(MirelTest::screenshotPath(QStringLiteral("tasks-page-x11-flat")));
}

} // namespace
