/*
 * Sends hand-made drag events to the vault list's viewport and checks what follows: the marked
 * drop target, the delayed opening of closed folders, the question before a move, the immediate
 * copy and the manual order of notes. A test puts URLs in `data`, sends enter, move, leave or drop
 * through the helpers, then reads the outcome from the sidebar state, the row inputs, the dialog,
 * the store, the preferences or the disk. State such as the drop target changes during the event
 * itself, while row inputs, the pending drop and the dialog follow on later turns of the event
 * loop, so settle() has to come before they are checked.
 */
#include "MirelNotes/Sidebar/SidebarDrops.h"

#include "MirelNotes/Sidebar/MoveConfirmation.h"
#include "SidebarListsFixture.h"
#include "Support/TestEnvironment.h"

#include <QDateTime>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using Kind = FileDropTarget::Kind;

// The whole sidebar over a real store on a temporary vault with "a.md",
// "b.md", "Folder/c.md", "Folder/Sub/d.md", "Other/e.md" and "Other/f.md"; the home tab
// lists the vault. Drags are the events Qt sends the list's viewport.
class SidebarDropsTest : public SidebarListsTest {
protected:
    SidebarDropsTest()
        : SidebarListsTest(QStringLiteral("sidebar.drops"))
    {
    }

    // The extra files go to disk before the base SetUp shows the sidebar. `list` is fetched last
    // because it belongs to the view that makeView() builds, and would have to be fetched again if
    // a test built another view.
    void SetUp() override
    {
        NotesTest::writeFile(vault.path(QStringLiteral("Folder/Sub/d.md")), "# Deep\n");
        NotesTest::writeFile(vault.path(QStringLiteral("Other/e.md")), "# Other\n");
        NotesTest::writeFile(vault.path(QStringLiteral("Other/f.md")), "# Other too\n");
        SidebarListsTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone. Without this check
        // the lines below would go on with a store or view that may not be there.
        if (HasFatalFailure())
            return;
        // With no trees configured, the rows under test come from vaultList() and not from the
        // list of a tree section. The store follows the preference with a delay, hence the wait
        // for its sections to go.
        prefs->setFileTrees({});
        ASSERT_TRUE(QTest::qWaitFor([this] { return store->treeSections().isEmpty(); }));
        settle();
        list = view->homeTab()->vaultList();
        ASSERT_TRUE(list->rowFor(url("Folder")));
        ASSERT_TRUE(list->rowFor(url("a.md")));
        // Cuts the wait to 20 ms. Tests that prove a folder stays closed wait three intervals,
        // which is 60 ms here and would be 2.4 s with the 800 ms default.
        drops().setExpandDelay(20);
    }

    SidebarDrops& drops() const { return *view->drops(); }
    SidebarState& state() const { return view->state(); }

    // A point in the row, `y` pixels below its top edge.
    QPoint in(const char* row, int y = 4) const
    {
        // The row has to be laid out already, since its rectangle gives the point. A missing row
        // records a failure but still returns a point, so the events that follow may land
        // elsewhere.
        const QRect rect = list->rowRect(url(row));
        EXPECT_FALSE(rect.isEmpty()) << row;
        return {rect.left() + 60, rect.top() + y};
    }

    static QMimeData* files(const QList<QUrl>& urls)
    {
        // The caller takes ownership; the tests hand the result to `data`, which deletes the
        // payload of the previous drag.
        auto* data = new QMimeData;
        data->setUrls(urls);
        return data;
    }

    // Each event reports whether the list took it and with which action.
    std::pair<bool, Qt::DropAction> enter(QPoint at, Qt::KeyboardModifiers modifiers = {})
    {
        // The event keeps a bare pointer to the payload, so `data` must outlive the call. Both
        // actions are offered, which leaves the choice between move and copy to the list and the
        // modifiers.
        QDragEnterEvent event(at, Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton, modifiers);
        QApplication::sendEvent(list->viewport(), &event);
        // Acceptance and action are separate answers: a list can accept the enter and still report
        // IgnoreAction, as it does over a note row outside manual order.
        return {event.isAccepted(), event.dropAction()};
    }
    std::pair<bool, Qt::DropAction> moveTo(QPoint at, Qt::KeyboardModifiers modifiers = {})
    {
        QDragMoveEvent event(at, Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton, modifiers);
        QApplication::sendEvent(list->viewport(), &event);
        return {event.isAccepted(), event.dropAction()};
    }
    void leave()
    {
        QDragLeaveEvent event;
        QApplication::sendEvent(list->viewport(), &event);
    }
    bool dropAt(QPoint at, Qt::KeyboardModifiers modifiers = {})
    {
        QDropEvent event(at, Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton, modifiers);
        QApplication::sendEvent(list->viewport(), &event);
        // A refused event can still carry an action, so a refusal is recorded as IgnoreAction.
        // This is the value a real source would use to decide whether its file has gone.
        droppedAction = event.isAccepted() ? event.dropAction() : Qt::IgnoreAction;
        return event.isAccepted();
    }
    // A whole drag of `urls` onto the row.
    bool dragOnto(const QList<QUrl>& urls, const char* row, Qt::KeyboardModifiers modifiers = {}, int y = 4)
    {
        // Enters and drops at the same point with no move between, so the drop target comes from
        // the enter event. The result tells only whether the drop was accepted; the caller must
        // settle() before looking for a question or for files.
        data.reset(files(urls));
        enter(in(row, y), modifiers);
        return dropAt(in(row, y), modifiers);
    }

    bool exists(const char* relative) const { return QFileInfo::exists(vault.path(QString::fromUtf8(relative))); }
    // Asks the store, which changes before the list does: a folder can be open here while its
    // notes have no rows yet.
    bool isOpen(const char* folder) const { return store->expandedFolders().contains(url(folder)); }
    QMessageBox* dialog() const { return view->moveConfirmation()->dialog(); }

    void answer(bool move)
    {
        // A failed ASSERT ends this helper, not the test that called it.
        ASSERT_TRUE(dialog());
        QAbstractButton* button = nullptr;
        for (QAbstractButton* candidate : dialog()->buttons()) {
            // Move is found by its label and the refusal by its role, so the wording of the cancel
            // button does not matter here.
            if (move ? candidate->text() == QStringLiteral("Move")
                     : dialog()->buttonRole(candidate) == QMessageBox::RejectRole)
                button = candidate;
        }
        ASSERT_TRUE(button);
        button->click();
        settle();
    }

    bool folderHighlighted(const char* folder) const
    {
        // Reads the inputs the row is drawn from, not the drop target in the state, so it shows a
        // change only after settle(). A folder without a row counts as not highlighted.
        const SidebarRow* row = list->rowFor(url(folder));
        return row && list->rowInputs().folder(row->item).isDropTarget;
    }
    std::pair<bool, bool> insertionLines(const char* note) const
    {
        // The pair is the line above the note, then the line below it. A note without a row gives
        // the same answer as a note without lines.
        const SidebarRow* row = list->rowFor(url(note));
        if (!row)
            return {false, false};
        const FileRow::Inputs inputs = list->rowInputs().file(row->item);
        return {inputs.insertBefore, inputs.insertAfter};
    }

    std::unique_ptr<QMimeData> data{files({})};
    Qt::DropAction droppedAction = Qt::IgnoreAction; // what the last drop told the drag's source
    FileList* list = nullptr;
};

TEST_F(SidebarDropsTest, TheFolderHighlightAndTheInsertionLinesFollowTheDropTarget)
{
    // Note rows take a drop only in manual order; under another sort mode the insertion targets
    // checked below would not appear.
    prefs->setFileSortMode(FileSortMode::manual);
    settle();
    data.reset(files({url("b.md")}));
    EXPECT_EQ(enter(in("Folder")), std::make_pair(true, Qt::MoveAction));
    EXPECT_EQ(state().dropTarget(), (FileDropTarget{Kind::folder, url("Folder")}));
    settle();
    EXPECT_TRUE(folderHighlighted("Folder"));

    // The row must be tall enough for the later point at insertAfterBelow + 1 to lie inside it;
    // otherwise that move would hit the row beneath.
    ASSERT_GT(list->rowRect(url("a.md")).height(), DropTracker::insertAfterBelow + 1);
    EXPECT_EQ(moveTo(in("a.md", 3)), std::make_pair(true, Qt::MoveAction));
    settle();
    EXPECT_EQ(state().dropTarget(), (FileDropTarget{Kind::insertBefore, url("a.md")}));
    EXPECT_FALSE(folderHighlighted("Folder"));
    EXPECT_EQ(insertionLines("a.md"), std::make_pair(true, false));

    // One pixel past the threshold turns the target from before the note to after it. The note
    // stays the same, so the upper line has to go as the lower one appears.
    moveTo(in("a.md", DropTracker::insertAfterBelow + 1));
    settle();
    EXPECT_EQ(state().dropTarget(), (FileDropTarget{Kind::insertAfter, url("a.md")}));
    EXPECT_EQ(insertionLines("a.md"), std::make_pair(false, true));

    leave();
    settle();
    EXPECT_FALSE(state().dropTarget());
    EXPECT_EQ(insertionLines("a.md"), std::make_pair(false, false));
}

TEST_F(SidebarDropsTest, AClosedFolderOpensAfterTheWait)
{
    // A second view, because SetUp has already shortened the delay of the fixture's own one.
    SidebarView other(*store, appState, *prefs, revealer.revealer);
    EXPECT_EQ(other.drops()->expandTimer().interval(), 800) << "the wait a user sees";
    data.reset(files({url("a.md")}));
    enter(in("Folder"));
    EXPECT_TRUE(drops().expandTimer().isActive());
    EXPECT_EQ(drops().expandingFolder(), url("Folder"));
    EXPECT_FALSE(isOpen("Folder"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return isOpen("Folder"); }));
    // Opening the folder in the store and listing its notes are two steps, so each gets its own
    // wait.
    ASSERT_TRUE(QTest::qWaitFor([this] { return list->rowFor(url("Folder/c.md")) != nullptr; })) << "and shows its notes";
    leave();
}

TEST_F(SidebarDropsTest, LeavingDroppingOrEnteringAnotherFolderFirstCancelsTheOpening)
{
    const auto cancelled = [this](const char* how) {
        // A running timer alone is no failure: after the pointer moves to Other it runs for that
        // folder. What must not remain is a timer that still waits for Folder.
        EXPECT_FALSE(drops().expandTimer().isActive() && drops().expandingFolder() == url("Folder")) << how;
        QTest::qWait(3 * drops().expandTimer().interval());
        EXPECT_FALSE(isOpen("Folder")) << how;
    };
    // A web address lets the drop be accepted without moving a file or raising a question, so the
    // same payload serves all three cases.
    data.reset(files({QUrl(QStringLiteral("https://example.com/page"))}));
    enter(in("Folder"));
    leave();
    cancelled("leaving");

    enter(in("Folder"));
    EXPECT_TRUE(dropAt(in("Folder"))) << "a folder takes URLs; the ones that are no files are skipped";
    cancelled("dropping");

    enter(in("Folder"));
    moveTo(in("Other"));
    EXPECT_EQ(drops().expandingFolder(), url("Other")) << "only one opening waits";
    cancelled("entering another folder");
    EXPECT_TRUE(QTest::qWaitFor([this] { return isOpen("Other"); }));
    leave();
}

TEST_F(SidebarDropsTest, AnOpenFolderIsLeftAloneAndOneOpenedMeanwhileStaysOpen)
{
    store->setExpandedFolders({url("Folder")});
    data.reset(files({url("a.md")}));
    enter(in("Folder"));
    EXPECT_FALSE(drops().expandTimer().isActive());
    QTest::qWait(3 * drops().expandTimer().interval());
    EXPECT_TRUE(isOpen("Folder"));
    leave();

    // The delay has to be long enough for the test to open the folder itself while the timer still
    // runs; at 20 ms the timer could fire first.
    drops().setExpandDelay(200);
    enter(in("Other"));
    ASSERT_TRUE(drops().expandTimer().isActive());
    // The call replaces the whole set of open folders, so Folder is named again to keep it open.
    store->setExpandedFolders({url("Folder"), url("Other")});
    ASSERT_TRUE(QTest::qWaitFor([this] { return !drops().expandTimer().isActive(); }));
    settle();
    EXPECT_TRUE(isOpen("Other")) << "the opening does not toggle it closed";
    leave();
}

TEST_F(SidebarDropsTest, AMoveAsksAfterTheDropReturnsAndMoveMovesTheFiles)
{
    ASSERT_TRUE(dragOnto({url("a.md")}, "Folder"));
    EXPECT_EQ(droppedAction, Qt::MoveAction);
    EXPECT_FALSE(state().pendingDrop()) << "nothing happens inside the drop event";
    EXPECT_FALSE(dialog());
    settle();
    ASSERT_TRUE(state().pendingDrop());
    // A copy, because the answer clears the pending drop in the state and the id is compared with
    // that of the next drop further down.
    const PendingDrop pending = *state().pendingDrop();
    EXPECT_FALSE(pending.id.isNull());
    EXPECT_EQ(pending.sources, QList<QUrl>{url("a.md")});
    EXPECT_EQ(pending.destination, url("Folder"));
    EXPECT_FALSE(pending.isCopy);
    ASSERT_TRUE(dialog());
    EXPECT_TRUE(dialog()->isVisible());
    EXPECT_EQ(dialog()->text(), QStringLiteral("Move \"a.md\" into \"Folder\"?"));
    EXPECT_TRUE(exists("a.md")) << "nothing moves before the answer";
    EXPECT_FALSE(state().dropTarget());
    answer(true);
    EXPECT_FALSE(exists("a.md"));
    EXPECT_TRUE(exists("Folder/a.md"));
    EXPECT_FALSE(state().pendingDrop());

    // Uses b.md, since a.md has already left the root. The destination is the same, so a differing
    // id cannot come from the folder.
    ASSERT_TRUE(dragOnto({url("b.md")}, "Folder"));
    settle();
    ASSERT_TRUE(state().pendingDrop());
    EXPECT_NE(state().pendingDrop()->id, pending.id) << "each drop is a new one";
    answer(false);
}

TEST_F(SidebarDropsTest, CancelMovesNothingAndClearsTheDrop)
{
    ASSERT_TRUE(dragOnto({url("a.md"), url("b.md")}, "Other"));
    settle();
    ASSERT_TRUE(dialog());
    // One dragged item is named in the question, several are counted.
    EXPECT_EQ(dialog()->text(), QStringLiteral("Move 2 items into \"Other\"?"));
    answer(false);
    EXPECT_FALSE(state().pendingDrop());
    EXPECT_FALSE(dialog());
    EXPECT_TRUE(exists("a.md"));
    EXPECT_TRUE(exists("b.md"));
    EXPECT_FALSE(exists("Other/a.md"));
}

TEST_F(SidebarDropsTest, AltAndCtrlCopyAtOnceWithoutAsking)
{
    ASSERT_TRUE(dragOnto({url("a.md")}, "Folder", Qt::AltModifier));
    EXPECT_EQ(droppedAction, Qt::CopyAction) << "the source keeps its file";
    settle();
    EXPECT_FALSE(state().pendingDrop());
    EXPECT_FALSE(dialog());
    EXPECT_TRUE(exists("Folder/a.md"));
    EXPECT_TRUE(exists("a.md")) << "a copy leaves the original";

    data.reset(files({url("b.md")}));
    EXPECT_EQ(enter(in("Other"), Qt::ControlModifier), std::make_pair(true, Qt::CopyAction));
    EXPECT_TRUE(dropAt(in("Other"), Qt::ControlModifier));
    settle();
    EXPECT_FALSE(dialog());
    EXPECT_TRUE(exists("Other/b.md"));
    EXPECT_TRUE(exists("b.md"));

    // Enters with Alt held and drops without it. b.md is dragged because Folder already holds the
    // copy of a.md, so a file appearing there would show that a copy was made.
    data.reset(files({url("b.md")}));
    enter(in("Folder"), Qt::AltModifier);
    EXPECT_TRUE(dropAt(in("Folder")));
    settle();
    EXPECT_TRUE(dialog()) << "the modifiers at the drop count: let go, it is a move";
    EXPECT_FALSE(exists("Folder/b.md"));
    answer(false);
}

TEST_F(SidebarDropsTest, DraggingOneOfSeveralSelectedNotesMovesThemAll)
{
    appState.setSelectedURLs({url("a.md"), url("b.md")});
    // The payload names b.md alone, yet the pending sources list both notes: the drop widens a
    // dragged note to the selection it is part of.
    ASSERT_TRUE(dragOnto({url("b.md")}, "Other"));
    settle();
    ASSERT_TRUE(state().pendingDrop());
    EXPECT_EQ(state().pendingDrop()->sources, (QList<QUrl>{url("a.md"), url("b.md")}));
    ASSERT_TRUE(dialog());
    EXPECT_EQ(dialog()->text(), QStringLiteral("Move 2 items into \"Other\"?"));
    answer(true);
    EXPECT_TRUE(exists("Other/a.md"));
    EXPECT_TRUE(exists("Other/b.md"));
    EXPECT_FALSE(exists("a.md"));
    EXPECT_FALSE(exists("b.md"));
}

TEST_F(SidebarDropsTest, DropsIntoAFoldersOwnDescendantsDoNothing)
{
    store->setExpandedFolders({url("Folder")});
    ASSERT_TRUE(QTest::qWaitFor([this] { return list->rowFor(url("Folder/Sub")) != nullptr; }));
    // Runs once as a move and once as a copy, as a copy asks nothing and would reach the disk at
    // once.
    for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::AltModifier)}) {
        dragOnto({url("Folder")}, "Folder/Sub", modifiers);
        dragOnto({url("Folder")}, "Folder", modifiers);
        // The trailing slash spells the same folder differently, so a plain comparison of URLs
        // would miss it. The next drag brings the vault's root, an ancestor further up than the
        // direct parent.
        dragOnto({QUrl(QStringLiteral("file://") + vault.root() + QStringLiteral("/Folder/"))}, "Folder/Sub", modifiers);
        dragOnto({QUrl::fromLocalFile(vault.root())}, "Folder/Sub", modifiers);
        settle();
        EXPECT_FALSE(state().pendingDrop());
        EXPECT_FALSE(dialog());
        EXPECT_FALSE(exists("Folder/Sub/Folder"));
        EXPECT_FALSE(exists("Folder/Folder"));
        EXPECT_TRUE(exists("Folder/Sub/d.md"));
    }
}

TEST_F(SidebarDropsTest, DropsOfNoFilesOrNoURLsChangeNothing)
{
    data.reset(new QMimeData);
    // The text is the path of a real note, which shows that a path without a URL list is not
    // enough.
    data->setText(vault.path(QStringLiteral("a.md")));
    EXPECT_FALSE(enter(in("Folder")).first) << "plain text is refused";
    EXPECT_FALSE(dropAt(in("Folder")));
    EXPECT_FALSE(state().dropTarget());
    EXPECT_FALSE(drops().expandTimer().isActive());

    // Both entries are URLs but neither is a local file: one has a web scheme, the other is
    // relative and has no scheme.
    dragOnto({QUrl(QStringLiteral("https://example.com/a.md")), QUrl(QStringLiteral("notes/a.md"))}, "Folder");
    settle();
    EXPECT_FALSE(dialog());
    EXPECT_FALSE(state().pendingDrop());
}

TEST_F(SidebarDropsTest, InManualOrderANoteDroppedOnANoteTakesItsPlace)
{
    NotesTest::writeFile(vault.path(QStringLiteral("Other/g.md")), "# Third\n");
    // Newest first without an order of its own: g, e, f, whatever the clock did
    // between the writes.
    const QDateTime now = QDateTime::currentDateTime();
    const auto age = [this](const char* name, QDateTime time) {
        QFile file(vault.path(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    };
    age("Other/f.md", now.addSecs(-20));
    age("Other/e.md", now.addSecs(-10));
    age("Other/g.md", now);
    prefs->setFileSortMode(FileSortMode::manual);
    store->setExpandedFolders({url("Other")});
    // g.md was written after SetUp and the file times were changed since, so the store has to read
    // the folder again before the rows can be compared.
    store->rescan();
    ASSERT_TRUE(QTest::qWaitFor([this] { return list->rowFor(url("Other/g.md")) != nullptr; }));
    const QString other = vault.path(QStringLiteral("Other"));
    const auto shown = [this] {
        QStringList names;
        for (const SidebarRow& row : list->rows()) {
            // The slash at the end of the prefix keeps the row of the folder itself out of the
            // names.
            if (row.url().toLocalFile().startsWith(vault.path(QStringLiteral("Other/"))))
                names.append(row.url().fileName());
        }
        return names;
    };
    ASSERT_EQ(shown().size(), 3) << "listed newest first while the folder has no order of its own";
    // `y` picks the half of the row `onto` that is hit, and `order` is what the folder must hold
    // after the step.
    struct Step {
        const char* dragged;
        const char* onto;
        int y;
        QStringList order;
        const char* what;
    };
    const int lower = DropTracker::insertAfterBelow + 2;
    // Each step starts from the order the last one left. From g, e, f: g after e gives e, g, f; g
    // after f gives e, f, g; f before e gives f, e, g. The last two drag notes from elsewhere and
    // must leave that order as it is.
    const QList<Step> steps{
        {"Other/g.md", "Other/e.md", lower, {"e.md", "g.md", "f.md"}, "after e: before the note after e"},
        {"Other/g.md", "Other/f.md", lower, {"e.md", "f.md", "g.md"}, "after the folder's last note: its end"},
        {"Other/f.md", "Other/e.md", 2, {"f.md", "e.md", "g.md"}, "the upper part: before the note"},
        {"Folder/c.md", "Other/e.md", 2, {"f.md", "e.md", "g.md"}, "a note of another folder stays in its folder"},
        {"a.md", "Other/g.md", lower, {"f.md", "e.md", "g.md"}, "so does a note of the vault's root"},
    };
    for (const Step& step : steps) {
        dragOnto({url(step.dragged)}, step.onto, {}, step.y);
        settle();
        // The preference is checked right after settling, while the rows get a wait because they
        // follow with the rescan.
        EXPECT_EQ(prefs->manualOrders().value(other), step.order) << step.what;
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == step.order; })) << step.what << ": rescanned";
    }
    // The refused note must not give its own folder an order either.
    EXPECT_FALSE(prefs->manualOrders().contains(vault.path(QStringLiteral("Folder"))));
    EXPECT_TRUE(QFileInfo::exists(vault.path(QStringLiteral("Folder/c.md"))));
    EXPECT_FALSE(dialog());
}

TEST_F(SidebarDropsTest, OutsideManualOrderNoteRowsRefuse)
{
    prefs->setFileSortMode(FileSortMode::nameAsc);
    settle();
    data.reset(files({url("b.md")}));
    EXPECT_EQ(enter(in("a.md")), std::make_pair(true, Qt::IgnoreAction))
        << "the list takes the drag in, so it can go on to a folder, but the row refuses it";
    // Alt would make this a copy, and the row refuses that as well.
    EXPECT_FALSE(moveTo(in("a.md", 20), Qt::AltModifier).first);
    EXPECT_FALSE(state().dropTarget());
    // Passing over a folder and back shows that the refusal clears a target that had been set, not
    // just one that never was.
    EXPECT_EQ(moveTo(in("Folder")), std::make_pair(true, Qt::MoveAction));
    EXPECT_FALSE(moveTo(in("a.md", 20)).first);
    EXPECT_FALSE(state().dropTarget());
    EXPECT_FALSE(dropAt(in("a.md")));
    settle();
    EXPECT_TRUE(prefs->manualOrders().isEmpty());
    EXPECT_FALSE(dialog());
}

TEST_F(SidebarDropsTest, OffscreenScreenshotOfAFolderUnderADrag)
{
    data.reset(files({url("a.md")}));
    // The row's rectangle crops both pictures, so a change elsewhere in the list cannot make them
    // differ.
    const QRect folder = list->rowRect(url("Folder"));
    const QImage before = list->viewport()->grab().toImage();
    enter(in("Folder"));
    settle();
    // The shot shows the folder marked as the target: its row is drawn anew.
    EXPECT_TRUE(folderHighlighted("Folder"));
    EXPECT_NE(list->viewport()->grab().toImage().copy(folder), before.copy(folder));
    EXPECT_TRUE(view->grab().save(MirelTest::screenshotPath(QStringLiteral("SidebarDrops-folder-offscreen"))));
    // Ends the drag so that neither the target nor a waiting opening outlives the test.
    leave();
}

} // namespace
