/*
 * Drives the tasks page with clicks, keystrokes and mouse moves over notes written to a vault,
 * then compares rows, labels, cursor shapes, toasts and the notes' bytes with what is expected.
 * The page derives its lists off the GUI thread, so a test acts, waits through one of the "once
 * listed" helpers, and only then compares. Rows are found by their display text and turned into
 * viewport points, so the tests keep working when a list is re-sorted. Writes to notes are checked
 * straight after the click, while the rows that follow from them are waited for.
 */
#include "App/BuiltinPages/Tasks/TaskRowsByListRules.h"
#include "App/PluginHost/PluginHostTestWorld.h"

#include "MirelNotes/BuiltinPages/Tasks/TaskRowsModel.h"
#include "MirelNotes/BuiltinPages/Tasks/TasksPluginView.h"

#include "Support/TestEnvironment.h"

#include "Core/Notes/SaveTestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>

namespace {

// Where a user clicks in a row: the circle, the text, the note's name.
enum class TasksPageSpot { circle, text, fileName, headerName };

// The page is built from the base fixture's own database, store, preferences and vault, so a note
// written by a test is the one the page lists. The helpers reach the page's widgets by object
// name; renaming a widget in the page breaks them at run time, not at compile time.
class TasksPluginViewTest : public PluginHostTestWorld {
protected:
    std::unique_ptr<TasksPluginView> unlistedPage(std::optional<QString> scope = std::nullopt)
    {
        // The page is sized but not shown, so a test can look at it before any list has arrived.
        // Without a scope the tasks of the whole vault are listed; with one, only those under that
        // folder.
        auto view = std::make_unique<TasksPluginView>(
            *db, std::move(scope), Theme::light,
            PageServices{*store, appState, {*prefs, imageLoader}});
        view->resize(640, 400);
        return view;
    }
    // Shown, with its first lists in.
    std::unique_ptr<TasksPluginView> page(std::optional<QString> scope = std::nullopt)
    {
        auto view = unlistedPage(std::move(scope));
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        // The progress label stays empty until the first lists are in, so any text there, even
        // "0/0", marks their arrival. The wait also runs the event loop, which the lists need to
        // get from the worker to the page. A timeout is recorded as a failure but the page is
        // still returned.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !labelText(*view, "tasksProgressText").isEmpty(); }));
        return view;
    }

    static QListView* listOf(TasksPluginView& view) { return view.findChild<QListView*>(QStringLiteral("tasksList")); }
    static const TaskRowsModel& rowsOf(TasksPluginView& view)
    {
        // The cast is unchecked: the list view must hold the rows model directly, with no proxy
        // model between them. The reference shows the model's current rows, so a later read may
        // give other rows.
        return *static_cast<const TaskRowsModel*>(listOf(view)->model());
    }
    static QStringList shownRows(TasksPluginView& view)
    {
        QStringList texts;
        const TaskRowsModel& rows = rowsOf(view);
        for (int i = 0; i < rows.rowCount(); ++i) {
            // Group ends are model rows of their own and are left out, so the expected lists name
            // just headers and tasks. An index in the returned list is therefore not a model row:
            // past the first group end it is smaller than the row it stands for.
            if (rows.rowAt(i).kind != TaskRow::Kind::groupEnd)
                texts.append(rows.data(rows.index(i), Qt::DisplayRole).toString());
        }
        return texts;
    }
    static QString labelText(TasksPluginView& view, const char* name)
    {
        // The name must be that of an existing label, as the result is used without a null check.
        return view.findChild<QLabel*>(QString::fromUtf8(name))->text();
    }
    // The page lists off the GUI thread: these wait (within qWaitFor's time)
    // for what it shows to become `expected`, and give what it shows then.
    static QStringList rowsOnceListed(TasksPluginView& view, const QStringList& expected)
    {
        // A timeout is not reported here. The rows shown by then are returned, so the caller's
        // comparison fails with both lists printed. The condition is tested before any waiting, so
        // rows that already match return at once: this cannot show that a list stays as it is.
        static_cast<void>(QTest::qWaitFor([&] { return shownRows(view) == expected; })); // the caller compares
        return shownRows(view);
    }
    static QString labelOnceListed(TasksPluginView& view, const char* name, const QString& expected)
    {
        static_cast<void>(QTest::qWaitFor([&] { return labelText(view, name) == expected; })); // the caller compares
        return labelText(view, name);
    }
    static bool labelShown(TasksPluginView& view, const char* name)
    {
        // Asks whether the label would show if the page did, so the answer holds for a page that
        // is not on screen too.
        return view.findChild<QLabel*>(QString::fromUtf8(name))->isVisibleTo(&view);
    }
    static QToolButton* button(TasksPluginView& view, const char* name)
    {
        return view.findChild<QToolButton*>(QString::fromUtf8(name));
    }

    // The point of the spot in the row whose text is `text`.
    static QPoint spotOf(TasksPluginView& view, const QString& text, TasksPageSpot spot)
    {
        QListView* list = listOf(view);
        const TaskRowsModel& rows = rowsOf(view);
        for (int i = 0; i < rows.rowCount(); ++i) {
            // The first row with this text wins, so the tasks and headers a test clicks need
            // distinct texts. A header's text includes its count, as in "b (1)".
            if (rows.data(rows.index(i), Qt::DisplayRole).toString() != text)
                continue;
            const QRect rect = list->visualRect(rows.index(i));
            const int y = rect.center().y();
            switch (spot) {
            case TasksPageSpot::circle:
                // The sums follow the row's layout from its edges and must change with it. For a
                // row from x = 0 to x = 599, the circle is hit at 19, the text at 37, a header's
                // name at 31 and the note's name at 584.
                return {rect.left() + 12 + 7, y};
            case TasksPageSpot::text:
                return {rect.left() + 12 + 14 + 8 + 3, y};
            case TasksPageSpot::fileName:
                return {rect.right() - 12 - 3, y};
            case TasksPageSpot::headerName:
                return {rect.left() + 12 + 10 + 6 + 3, y};
            }
        }
        // The failure is recorded and the test goes on with the point (0, 0), so later failures in
        // the same test may only follow from this one.
        ADD_FAILURE() << "no row " << text.toStdString();
        return {};
    }
    static void clickAt(TasksPluginView& view, const QString& text, TasksPageSpot spot)
    {
        // Clicks go to the viewport because an item view takes its mouse events there, and
        // visualRect gives coordinates in the viewport's system.
        QTest::mouseClick(listOf(view)->viewport(), Qt::LeftButton, Qt::NoModifier, spotOf(view, text, spot));
    }
    static Qt::CursorShape cursorAt(TasksPluginView& view, const QPoint& point)
    {
        QWidget* viewport = listOf(view)->viewport();
        // A move with no button pressed is a hover. It is sent directly, so it has been handled by
        // the time the shape is read, and the real pointer stays where it is.
        QMouseEvent move(QEvent::MouseMove, point, viewport->mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        return viewport->cursor().shape();
    }
};

// The front matter, with its comment line, and the indentation of the nested task must come
// through each write unchanged: a toggle replaces one character in the brackets and nothing else.
TEST_F(TasksPluginViewTest, ACheckboxClickWritesTheFileAndTheRowMoves)
{
    writeNote(QStringLiteral("work/list.md"), "---\n# mine\nb: 1\n---\n\n- [ ] alpha\n- [ ] zeta\n  - [ ] beta\n");
    auto view = page();
    // The page starts grouped; this makes it flat, so no header appears among the rows. The file
    // has zeta before beta, yet beta is listed first: the flat list does not keep the file's
    // order.
    QTest::mouseClick(button(*view, "tasksGrouping"), Qt::LeftButton);
    EXPECT_EQ(rowsOnceListed(*view, QStringList{"alpha", "beta", "zeta"}), (QStringList{"alpha", "beta", "zeta"}));
    EXPECT_EQ(labelOnceListed(*view, "tasksProgressText", QStringLiteral("0/3")), QStringLiteral("0/3"));
    clickAt(*view, QStringLiteral("alpha"), TasksPageSpot::circle);
    // Read without waiting, so the write has to be finished when the click returns. Only the list
    // and the counts may come later.
    EXPECT_EQ(NotesTest::readFile(vault.path(QStringLiteral("work/list.md"))),
              "---\n# mine\nb: 1\n---\n\n- [x] alpha\n- [ ] zeta\n  - [ ] beta\n");
    // The checked task drops below the open ones, which gives beta, zeta, alpha.
    EXPECT_EQ(rowsOnceListed(*view, QStringList{"beta", "zeta", "alpha"}), (QStringList{"beta", "zeta", "alpha"}));
    EXPECT_EQ(labelOnceListed(*view, "tasksProgressText", QStringLiteral("1/3")), QStringLiteral("1/3"));
    EXPECT_EQ(labelOnceListed(*view, "tasksPending", QStringLiteral("2 pending")), QStringLiteral("2 pending"));
    // Beta now stands in another row than before and on a deeper level in the file. The click must
    // still reach its own line, and the mark already set on alpha must stay.
    clickAt(*view, QStringLiteral("beta"), TasksPageSpot::circle);
    EXPECT_EQ(NotesTest::readFile(vault.path(QStringLiteral("work/list.md"))),
              "---\n# mine\nb: 1\n---\n\n- [x] alpha\n- [ ] zeta\n  - [x] beta\n");
    EXPECT_TRUE(appState.toastMessage().isEmpty());
}

TEST_F(TasksPluginViewTest, AFailedToggleKeepsTheRowAndSaysWhy)
{
    writeNote(QStringLiteral("work/locked/n.md"), "- [ ] stuck\n");
    auto view = page();
    // Locked only once the page has listed the note, so it is the toggle that meets the read-only
    // folder and not the writing or the reading of the note.
    SaveTest::ReadOnlyFolder locked(vault.path(QStringLiteral("work/locked")));
    if (!locked.applied())
        GTEST_SKIP() << "the folder cannot be made read-only here";
    clickAt(*view, QStringLiteral("stuck"), TasksPageSpot::circle);
    // The toggle has already been tried during the click, so the folder can be opened again before
    // the checks.
    locked.release();
    EXPECT_EQ(NotesTest::readFile(vault.path(QStringLiteral("work/locked/n.md"))), "- [ ] stuck\n");
    // In the grouped list row 0 is the header and row 1 the task.
    EXPECT_FALSE(rowsOf(*view).rowAt(1).task.checked);
    EXPECT_EQ(appState.toastKind(), ToastKind::warning);
    // The toast gives the note's name in quotes, without its extension; the reason that comes with
    // it gives the file name.
    EXPECT_TRUE(appState.toastMessage().contains(QStringLiteral("\"n\""))) << appState.toastMessage().toStdString();
    EXPECT_TRUE(appState.toastMessage().contains(QStringLiteral("n.md cannot be written")))
        << "the database's reason names the note: " << appState.toastMessage().toStdString();
    EXPECT_FALSE(appState.toastMessage().contains(vault.root())) << "no whole path: " << appState.toastMessage().toStdString();
}

TEST_F(TasksPluginViewTest, TheFilterNarrowsAtEachKeystrokeAndTheCountsStay)
{
    writeNote(QStringLiteral("work/Errands.md"), "- [ ] call Ann\n- [x] pay rent\n");
    writeNote(QStringLiteral("work/home.md"), "- [ ] fix the door\n- [ ] paint\n");
    auto view = page();
    // The number in a header counts the tasks listed below it, so it shrinks with the filter. The
    // progress and pending labels count all tasks in scope instead.
    EXPECT_EQ(rowsOnceListed(*view, QStringList{"Errands (2)", "call Ann", "pay rent", "home (2)", "fix the door", "paint"}), (QStringList{"Errands (2)", "call Ann", "pay rent", "home (2)", "fix the door", "paint"}));
    auto* filter = view->findChild<QLineEdit*>(QStringLiteral("tasksFilter"));
    EXPECT_EQ(filter->placeholderText(), QStringLiteral("Filter tasks..."));
    // Each step adds one key to the text already typed, so the filter reads "p", "pa", "pai". The
    // first two match "paint" and "pay rent"; the third leaves "paint" alone and the Errands group
    // goes with its last row. Errands comes after home here because only a completed task is left
    // in it.
    const struct {
        char key;
        QStringList rows;
    } steps[] = {
        {'p', {"home (1)", "paint", "Errands (1)", "pay rent"}},
        {'a', {"home (1)", "paint", "Errands (1)", "pay rent"}},
        {'i', {"home (1)", "paint"}},
    };
    for (const auto& step : steps) {
        QTest::keyClick(filter, step.key);
        EXPECT_EQ(rowsOnceListed(*view, step.rows), step.rows) << filter->text().toStdString();
        // This text was there before the key too, so its wait ends at once. It tells something
        // only because the rows for the new filter have been waited for first.
        EXPECT_EQ(labelOnceListed(*view, "tasksProgressText", QStringLiteral("1/4")), QStringLiteral("1/4"));
        EXPECT_EQ(labelOnceListed(*view, "tasksPending", QStringLiteral("3 pending")), QStringLiteral("3 pending"));
    }
    filter->clear();
    // Neither task contains this word: both are listed because the filter also matches the note's
    // name, in any letter case.
    QTest::keyClicks(filter, QStringLiteral("ERRANDS"));
    EXPECT_EQ(rowsOnceListed(*view, QStringList{"Errands (2)", "call Ann", "pay rent"}), (QStringList{"Errands (2)", "call Ann", "pay rent"}));
    // The space at the end counts as part of the filter, and "ERRANDS " matches nothing. The
    // message is the one for a list left empty although tasks exist, not the one for a scope
    // without tasks.
    QTest::keyClick(filter, ' ');
    EXPECT_EQ(labelOnceListed(*view, "tasksEmptyMessage", QStringLiteral("All tasks completed")), QStringLiteral("All tasks completed"));
}

TEST_F(TasksPluginViewTest, TheEyeAndGroupingButtonsSwitchTheList)
{
    writeNote(QStringLiteral("work/a.md"), "- [ ] open one\n- [x] done one\n");
    writeNote(QStringLiteral("work/b.md"), "- [ ] open two\n");
    auto view = page();
    QToolButton* eye = button(*view, "tasksHideCompleted");
    QToolButton* grouping = button(*view, "tasksGrouping");
    // A tooltip names what the next click will do, not the present state: "Hide completed" means
    // the completed tasks are showing, and "Flat list" means the list is grouped.
    EXPECT_EQ(eye->toolTip(), QStringLiteral("Hide completed"));
    EXPECT_EQ(grouping->toolTip(), QStringLiteral("Flat list"));
    view->grab().save(MirelTest::screenshotPath(QStringLiteral("tasks-page-grouped")));

    QTest::mouseClick(eye, Qt::LeftButton);
    EXPECT_EQ(eye->toolTip(), QStringLiteral("Show completed"));
    // With its completed task hidden, the header of a falls from 2 to 1.
    EXPECT_EQ(rowsOnceListed(*view, QStringList{"a (1)", "open one", "b (1)", "open two"}), (QStringList{"a (1)", "open one", "b (1)", "open two"}));
    QTest::mouseClick(grouping, Qt::LeftButton);
    EXPECT_EQ(grouping->toolTip(), QStringLiteral("Group by file"));
    EXPECT_EQ(rowsOnceListed(*view, QStringList{"open one", "open two"}), (QStringList{"open one", "open two"}));
    QTest::mouseClick(eye, Qt::LeftButton);
    EXPECT_EQ(eye->toolTip(), QStringLiteral("Hide completed"));
    // The completed task comes after the open tasks of both notes, not after those of its own
    // note.
    EXPECT_EQ(rowsOnceListed(*view, QStringList{"open one", "open two", "done one"}), (QStringList{"open one", "open two", "done one"}));
    // A flat row has no header above it, so it has to carry its note's name itself.
    EXPECT_TRUE(rowsOf(*view).rowAt(0).showSource);
    view->grab().save(MirelTest::screenshotPath(QStringLiteral("tasks-page-flat")));
    QTest::mouseClick(grouping, Qt::LeftButton);
    EXPECT_EQ(grouping->toolTip(), QStringLiteral("Flat list"));
    // Grouping again keeps the completed tasks in view: the two buttons hold separate settings.
    EXPECT_EQ(rowsOnceListed(*view, {"a (2)", "open one", "done one", "b (1)", "open two"}),
              (QStringList{"a (2)", "open one", "done one", "b (1)", "open two"}));
}

TEST_F(TasksPluginViewTest, NamesAndTextsOpenTheirNotesUnderAPointingHand)
{
    writeNote(QStringLiteral("work/a.md"), "- [ ] first task\n");
    writeNote(QStringLiteral("work/b.md"), "- [ ] second task\n");
    auto view = page();
    const QUrl a = QUrl::fromLocalFile(vault.path(QStringLiteral("work/a.md")));
    const QUrl b = QUrl::fromLocalFile(vault.path(QStringLiteral("work/b.md")));

    // Opening b first and a second makes each click change the selection, so neither check can
    // pass on what the click before it left behind.
    clickAt(*view, QStringLiteral("b (1)"), TasksPageSpot::headerName);
    EXPECT_EQ(store->selectedURL(), std::optional(b));
    clickAt(*view, QStringLiteral("first task"), TasksPageSpot::text);
    EXPECT_EQ(store->selectedURL(), std::optional(a));
    EXPECT_EQ(cursorAt(*view, spotOf(*view, QStringLiteral("first task"), TasksPageSpot::text)), Qt::PointingHandCursor);
    EXPECT_EQ(cursorAt(*view, spotOf(*view, QStringLiteral("a (1)"), TasksPageSpot::headerName)), Qt::PointingHandCursor);
    // The circle toggles and does not open the note, so it keeps the plain arrow.
    EXPECT_EQ(cursorAt(*view, spotOf(*view, QStringLiteral("first task"), TasksPageSpot::circle)), Qt::ArrowCursor);
    EXPECT_EQ(cursorAt(*view, spotOf(*view, QStringLiteral("first task"), TasksPageSpot::fileName)), Qt::ArrowCursor)
        << "grouped rows show no name";

    QTest::mouseClick(button(*view, "tasksGrouping"), Qt::LeftButton);
    // An assertion, because the spots below exist only in flat rows.
    ASSERT_EQ(rowsOnceListed(*view, {"first task", "second task"}), (QStringList{"first task", "second task"}));
    // The same spot gave an arrow in the grouped list; now the note's name is drawn there and can
    // be clicked.
    EXPECT_EQ(cursorAt(*view, spotOf(*view, QStringLiteral("second task"), TasksPageSpot::fileName)),
              Qt::PointingHandCursor);
    clickAt(*view, QStringLiteral("second task"), TasksPageSpot::fileName);
    EXPECT_EQ(store->selectedURL(), std::optional(b));
    EXPECT_EQ(NotesTest::readFile(vault.path(QStringLiteral("work/b.md"))), "- [ ] second task\n")
        << "opening writes nothing";
}

TEST_F(TasksPluginViewTest, TheEmptyStatesAndTheScope)
{
    writeNote(QStringLiteral("elsewhere/n.md"), "- [x] out of scope\n");
    // The vault has a task, but outside the scope, so the page has to come up with no rows and a
    // total of 0.
    auto view = page(vault.path(QStringLiteral("work")));
    EXPECT_EQ(labelOnceListed(*view, "tasksEmptyMessage", QStringLiteral("No tasks found")), QStringLiteral("No tasks found"));
    EXPECT_FALSE(labelShown(*view, "tasksEmptyHint"));
    EXPECT_FALSE(labelShown(*view, "tasksPending"));
    EXPECT_EQ(labelOnceListed(*view, "tasksProgressText", QStringLiteral("0/0")), QStringLiteral("0/0"));

    // A capital X counts as completed as well, and the scope takes in subfolders. The page is not
    // told to reload.
    writeNote(QStringLiteral("work/sub/done.md"), "- [X] finished\n");
    EXPECT_EQ(rowsOnceListed(*view, QStringList{"done (1)", "finished"}), (QStringList{"done (1)", "finished"})) << "the page follows the database";
    // The one task is completed, so hiding it empties the list. The message differs from the one
    // above because the scope has a task now, and the progress still counts it as 1/1.
    QTest::mouseClick(button(*view, "tasksHideCompleted"), Qt::LeftButton);
    EXPECT_EQ(labelOnceListed(*view, "tasksEmptyMessage", QStringLiteral("All tasks completed")), QStringLiteral("All tasks completed"));
    EXPECT_TRUE(labelShown(*view, "tasksEmptyHint"));
    EXPECT_FALSE(labelShown(*view, "tasksPending"));
    EXPECT_EQ(labelOnceListed(*view, "tasksProgressText", QStringLiteral("1/1")), QStringLiteral("1/1"));
}

// The lists are derived off the GUI thread: the page is made and shown
// without them (a large vault never holds the window), and what arrives is
// exactly what the list rules give over the index, for every filter, the
// newest request's after a burst of them.
TEST_F(TasksPluginViewTest, TheListsArriveAfterThePageIsMadeAndMatchTheListRules)
{
    for (int note = 0; note < 40; ++note) {
        QByteArray text = "# Note " + QByteArray::number(note) + "\n\n";
        // Makes 160 tasks whose order in the file is not their order by text: the steps run 0, 7,
        // 4, 1. In note 1 the third task is checked, as (1 + 2) % 3 is 0. Plans repeat every 12
        // notes, so notes 1, 13, 25 and 37 have equal texts and the order among equals is tested
        // too.
        for (int task = 0; task < 4; ++task)
            text += "- [" + QByteArray((note + task) % 3 == 0 ? "x" : " ") + "] step " + QByteArray::number(task * 7 % 10)
                    + " of plan " + QByteArray::number(note % 12) + "\n";
        writeNote(QStringLiteral("work/area%1/note%2.md").arg(note % 3).arg(note), text);
    }
    auto view = unlistedPage();
    EXPECT_EQ(rowsOf(*view).rowCount(), 0) << "nothing is derived while the page is made";
    view->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowsOf(*view).rowCount() > 0; }));

    auto* filter = view->findChild<QLineEdit*>(QStringLiteral("tasksFilter"));
    // The states run one after another on the same page, each starting from the buttons and filter
    // the last one left. "plan 1" also matches plans 10 and 11, so it keeps tasks from ten notes.
    const struct {
        const char* name;
        bool hideCompleted;
        bool groupByFile;
        const char* query;
    } states[] = {
        {"default", false, true, ""},
        {"flat", false, false, ""},
        {"hiding the completed", true, false, ""},
        {"typed", true, true, "plan 1"},
    };
    for (const auto& state : states) {
        // The button's state is read from its tooltip, and it is clicked only when that differs
        // from the state wanted; a click too many would turn it back.
        if (state.hideCompleted != (button(*view, "tasksHideCompleted")->toolTip() == QStringLiteral("Show completed")))
            QTest::mouseClick(button(*view, "tasksHideCompleted"), Qt::LeftButton);
        if (state.groupByFile != (button(*view, "tasksGrouping")->toolTip() == QStringLiteral("Flat list")))
            QTest::mouseClick(button(*view, "tasksGrouping"), Qt::LeftButton);
        filter->clear();
        QTest::keyClicks(filter, QString::fromUtf8(state.query)); // a burst: no event is handled between keys
        // The expected rows are worked out here, on the test's own thread, from the same documents
        // and with the same absent scope as the page.
        const QList<TaskItem> filtered = TaskList::filteredTasks(
            TaskList::allTasks(db->documents(), std::nullopt), {state.hideCompleted, QString::fromUtf8(state.query)});
        const QList<TaskRow> expected = rowsByListRules(filtered, state.groupByFile);
        const auto shownAsExpected = [&] {
            const TaskRowsModel& rows = rowsOf(*view);
            // Sizes are compared first so that the loop cannot read past the end of the expected
            // rows. Whole rows are compared, group ends included, not just their texts.
            if (rows.rowCount() != expected.size())
                return false;
            for (int i = 0; i < rows.rowCount(); ++i)
                if (rows.rowAt(i) != expected[i])
                    return false;
            return true;
        };
        EXPECT_TRUE(QTest::qWaitFor(shownAsExpected)) << state.name << ": " << rowsOf(*view).rowCount() << " rows, "
                                                      << expected.size() << " expected";
        // Keeps a state from passing with next to nothing listed on both sides.
        EXPECT_GT(expected.size(), 4) << state.name;
    }
}

// Before the vault's first index is published nothing is listed from it: a
// spinner stands in place of the lists (never an empty list or "No tasks
// found"), a filter typed meanwhile is kept, and the tasks come with the index.
TEST_F(TasksPluginViewTest, WhileTheFirstIndexIsBuiltASpinnerStandsInPlaceOfTheLists)
{
    writeNote(QStringLiteral("a.md"), "- [ ] call Bob\n- [ ] buy milk\n");
    // A second database over the same vault, as the fixture's own is not the one under test here.
    // It is declared before the page, so it is destroyed after the page that uses it.
    MarkdownDB building({vault.url(QString())}, openDocuments, MarkdownDB::FirstIndex::inBackground);
    // Everything below rests on the index still being built at this point.
    ASSERT_TRUE(building.isIndexing());
    TasksPluginView view(building, std::nullopt, Theme::light, PageServices{*store, appState, {*prefs, imageLoader}});
    EXPECT_FALSE(listOf(view)->isVisibleTo(&view)) << "no empty list while nothing is read";
    EXPECT_FALSE(view.findChild<QLabel*>(QStringLiteral("tasksEmptyMessage"))->isVisibleTo(&view));
    QWidget* waiting = view.findChild<QWidget*>(QStringLiteral("tasksIndexingState"));
    ASSERT_TRUE(waiting);
    EXPECT_TRUE(waiting->isVisibleTo(&view));
    view.resize(640, 400);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QTest::keyClicks(view.findChild<QLineEdit*>(QStringLiteral("tasksFilter")), QStringLiteral("Bob"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !labelText(view, "tasksProgressText").isEmpty(); }, 20000));
    // Both tasks are counted although the filter lets only one through.
    EXPECT_EQ(labelText(view, "tasksProgressText"), QStringLiteral("0/2"));
    EXPECT_TRUE(listOf(view)->isVisible());
    EXPECT_FALSE(waiting->isVisible());
    EXPECT_EQ(view.findChild<QLineEdit*>(QStringLiteral("tasksFilter"))->text(), QStringLiteral("Bob"));
    // The progress text may come before the filtered rows do, so the rows get a wait of their own.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownRows(view).join(u'|').contains(QStringLiteral("call Bob")); }, 5000))
        << shownRows(view).join(u'|').toStdString();
    EXPECT_FALSE(shownRows(view).join(u'|').contains(QStringLiteral("buy milk"))) << "the filter typed meanwhile holds";
}

} // namespace
