/*
 * Replays drags against a DropTracker as tables of events, without widgets. The tracker remembers
 * the current row and target, so what an event must give depends on the events before it and their
 * order matters. Each returned step names the target to show, the action to propose, what happens
 * to the delayed opening of a closed folder and, for a drop, the work to perform. The helpers
 * below fill in those parts of an event that follow from the others.
 */
#include "MirelNotes/Sidebar/DropTracker.h"

#include <gtest/gtest.h>

namespace {

using Kind = FileDropTarget::Kind;
using Expand = DropTracker::Expand;
using RowKind = SidebarRow::Kind;
using Perform = DropTracker::Perform;

QUrl at(const char* path)
{
    return QUrl::fromLocalFile(QString::fromUtf8(path));
}

const QUrl closedFolder = at("/vault/Closed");
const QUrl openFolder = at("/vault/Open");
const QUrl noteA = at("/vault/a.md");
const QUrl noteB = at("/vault/b.md");
const QUrl starred = at("/vault/s.md");

// The folder counts as open just when it is openFolder, which decides whether hovering schedules
// anything. The height within the row has a default because a folder row is one target from top to
// bottom.
DropTracker::Row folderRow(const QUrl& url, int y = 5)
{
    return {RowKind::folder, url, y, url == openFolder, std::nullopt};
}

// next is the note that follows in the same folder, and empty means there is none. It matters for
// a drop on the lower part, which is expressed as "before the next note".
DropTracker::Row noteRow(const QUrl& url, int y, std::optional<QUrl> next = std::nullopt)
{
    return {RowKind::file, url, y, false, std::move(next)};
}

// One event of a drag, and what it must give.
struct Event {
    enum class Type { over, leave, drop };
    Type type;
    DropTracker::Row row;
    Qt::KeyboardModifiers modifiers;
    // expected
    std::optional<FileDropTarget> target;
    // IgnoreAction stands for a refusal.
    Qt::DropAction action;
    Expand expand;
    bool accepted;
    // Stays at its default for over and leave events, as work is handed out by a drop.
    Perform perform = {};
};

// Whether the event is accepted is not passed in, because it follows from the action: a move over
// a row is accepted exactly when it proposes something.
Event over(DropTracker::Row row, Qt::KeyboardModifiers modifiers, std::optional<FileDropTarget> target,
           Qt::DropAction action, Expand expand)
{
    return {Event::Type::over, std::move(row), modifiers, std::move(target), action, expand,
            action != Qt::IgnoreAction};
}

// The tracker is told just the URL of the row that was left, so the kind and height here are
// fillers. The target is nullopt if the left row was the target, or the newer target if another
// row was entered first. The opening is cancelled in both cases.
Event leave(const QUrl& url, std::optional<FileDropTarget> target)
{
    return {Event::Type::leave, {RowKind::file, url, 0, false, std::nullopt}, {}, std::move(target),
            Qt::IgnoreAction, Expand::cancel, false};
}

// A drop ends the drag: no target remains and a pending opening is cancelled, even when the drop
// is refused.
Event drop(DropTracker::Row row, Qt::KeyboardModifiers modifiers, Qt::DropAction action, Perform perform)
{
    // Read here, before perform is moved into the event.
    const bool accepted = perform.kind != Perform::Kind::none;
    return {Event::Type::drop, std::move(row), modifiers, std::nullopt, action, Expand::cancel, accepted,
            std::move(perform)};
}

FileDropTarget folder(const QUrl& url)
{
    return {Kind::folder, url};
}
FileDropTarget before(const QUrl& url)
{
    return {Kind::insertBefore, url};
}
FileDropTarget after(const QUrl& url)
{
    return {Kind::insertAfter, url};
}

Perform into(const QUrl& url, bool copy)
{
    return {Perform::Kind::intoFolder, url, copy, std::nullopt};
}

// Note rows lie directly in /vault, so that is the folder being reordered, and a reorder is never
// a copy. An empty beforeNote means the end of the folder.
Perform reorder(std::optional<QUrl> beforeNote)
{
    return {Perform::Kind::reorder, at("/vault"), false, std::move(beforeNote)};
}

struct Case {
    const char* name;
    // Whether the list is in manual order, without which note rows take no drops.
    bool manualMode;
    QList<Event> events;
};

const Qt::KeyboardModifiers none;
const Qt::KeyboardModifiers alt = Qt::AltModifier;
const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;

// For folders, the first move over a closed one schedules its opening and later moves over the
// same row give keep, so a moving pointer does not restart the wait. An open folder has nothing to
// open and gives cancel. Alt or Ctrl turns the move into a copy, judged anew at each event: a key
// released before the drop means a move, and one pressed just for the drop means a copy.
QList<Case> cases()
{
    // For notes in manual order, heights up to 15 insert before the row and from 16 on after it,
    // and the modifiers change nothing. A drop at height 20 on a with b below becomes "before b";
    // with nothing below it becomes the end. A note entered first gives keep, but one entered from
    // another row gives cancel, even if that row was a note. Outside manual order a note row
    // refuses and also clears the target of the folder left behind.
    return {
        {"entering a closed folder targets it, proposes a move and schedules its opening", false,
         {over(folderRow(closedFolder), none, folder(closedFolder), Qt::MoveAction, Expand::schedule),
          over(folderRow(closedFolder, 9), none, folder(closedFolder), Qt::MoveAction, Expand::keep)}},
        {"Alt or Ctrl proposes a copy, from the move they are pressed in", false,
         {over(folderRow(closedFolder), alt, folder(closedFolder), Qt::CopyAction, Expand::schedule),
          over(folderRow(closedFolder), none, folder(closedFolder), Qt::MoveAction, Expand::keep),
          over(folderRow(closedFolder), ctrl, folder(closedFolder), Qt::CopyAction, Expand::keep),
          over(folderRow(closedFolder), alt | ctrl, folder(closedFolder), Qt::CopyAction, Expand::keep)}},
        {"an open folder is a target with nothing to open", false,
         {over(folderRow(openFolder), none, folder(openFolder), Qt::MoveAction, Expand::cancel)}},
        {"leaving a folder clears its target and cancels the opening", false,
         {over(folderRow(closedFolder), none, folder(closedFolder), Qt::MoveAction, Expand::schedule),
          leave(closedFolder, std::nullopt)}},
        {"entering another folder replaces the target and the opening", false,
         {over(folderRow(closedFolder), none, folder(closedFolder), Qt::MoveAction, Expand::schedule),
          over(folderRow(openFolder), none, folder(openFolder), Qt::MoveAction, Expand::cancel),
          over(folderRow(closedFolder), none, folder(closedFolder), Qt::MoveAction, Expand::schedule)}},
        {"a drop on a folder moves into it", false,
         {over(folderRow(closedFolder), none, folder(closedFolder), Qt::MoveAction, Expand::schedule),
          drop(folderRow(closedFolder), none, Qt::MoveAction, into(closedFolder, false))}},
        {"the modifiers at the drop decide a copy: Alt", false,
         {over(folderRow(closedFolder), none, folder(closedFolder), Qt::MoveAction, Expand::schedule),
          drop(folderRow(closedFolder), alt, Qt::CopyAction, into(closedFolder, true))}},
        {"the modifiers at the drop decide a copy: Ctrl", true,
         {drop(folderRow(openFolder), ctrl, Qt::CopyAction, into(openFolder, true))}},
        {"a modifier let go before the drop moves", true,
         {over(folderRow(openFolder), alt, folder(openFolder), Qt::CopyAction, Expand::cancel),
          drop(folderRow(openFolder), none, Qt::MoveAction, into(openFolder, false))}},
        {"outside manual order note rows refuse and change nothing", false,
         {over(noteRow(noteA, 3), none, std::nullopt, Qt::IgnoreAction, Expand::keep),
          over(noteRow(noteA, 20), alt, std::nullopt, Qt::IgnoreAction, Expand::keep),
          drop(noteRow(noteA, 20), none, Qt::IgnoreAction, {})}},
        {"outside manual order a folder's target goes when a note row is entered", false,
         {over(folderRow(closedFolder), none, folder(closedFolder), Qt::MoveAction, Expand::schedule),
          over(noteRow(noteA, 3), none, std::nullopt, Qt::IgnoreAction, Expand::cancel)}},
        {"in manual order the upper 15 px insert before, below them after", true,
         {over(noteRow(noteA, 0), none, before(noteA), Qt::MoveAction, Expand::keep),
          over(noteRow(noteA, 15), none, before(noteA), Qt::MoveAction, Expand::keep),
          over(noteRow(noteA, 16), none, after(noteA), Qt::MoveAction, Expand::keep),
          over(noteRow(noteA, 15), alt, before(noteA), Qt::MoveAction, Expand::keep),
          over(noteRow(noteA, 30), ctrl, after(noteA), Qt::MoveAction, Expand::keep)}},
        {"entering a note in its lower part goes straight after it", true,
         {over(noteRow(noteA, 25), none, after(noteA), Qt::MoveAction, Expand::keep)}},
        {"leaving a note clears its insertion line", true,
         {over(noteRow(noteA, 25), none, after(noteA), Qt::MoveAction, Expand::keep),
          leave(noteA, std::nullopt)}},
        {"leaving a row that is no longer the target keeps the new target", true,
         {over(noteRow(noteA, 2), none, before(noteA), Qt::MoveAction, Expand::keep),
          over(noteRow(noteB, 2), none, before(noteB), Qt::MoveAction, Expand::cancel),
          leave(noteA, before(noteB))}},
        {"from a closed folder onto a note cancels the opening", true,
         {over(folderRow(closedFolder), none, folder(closedFolder), Qt::MoveAction, Expand::schedule),
          over(noteRow(noteA, 2), none, before(noteA), Qt::MoveAction, Expand::cancel),
          over(folderRow(closedFolder), none, folder(closedFolder), Qt::MoveAction, Expand::schedule)}},
        {"a drop on a note's upper part goes before it", true,
         {over(noteRow(noteA, 4), none, before(noteA), Qt::MoveAction, Expand::keep),
          drop(noteRow(noteA, 4, noteB), none, Qt::MoveAction, reorder(noteA))}},
        {"a drop on a note's lower part goes before the next note", true,
         {over(noteRow(noteA, 20), none, after(noteA), Qt::MoveAction, Expand::keep),
          drop(noteRow(noteA, 20, noteB), alt, Qt::MoveAction, reorder(noteB))}},
        {"a drop after the folder's last note goes to its end", true,
         {drop(noteRow(noteA, 20), none, Qt::MoveAction, reorder(std::nullopt))}},
        {"starred rows refuse drops", true,
         {over({RowKind::starred, starred, 3, false, std::nullopt}, none, std::nullopt, Qt::IgnoreAction,
               Expand::keep),
          drop({RowKind::starred, starred, 3, false, std::nullopt}, none, Qt::IgnoreAction, {})}},
    };
}

TEST(DropTracker, EventsOverFolderAndNoteRows)
{
    for (const Case& c : cases()) {
        // A fresh tracker for each case, so no row or target carries over.
        DropTracker tracker;
        for (qsizetype i = 0; i < c.events.size(); ++i) {
            const Event& e = c.events[i];
            const DropTracker::Input input{e.modifiers, c.manualMode};
            // Manual order and modifiers are passed with each over and drop instead of being kept
            // in the tracker; leave needs neither.
            const DropTracker::Step step = e.type == Event::Type::over    ? tracker.over(e.row, input)
                                           : e.type == Event::Type::leave ? tracker.leave(e.row.url)
                                                                          : tracker.drop(e.row, input);
            const std::string where = std::string(c.name) + ", event " + std::to_string(i);
            EXPECT_EQ(step.dropTarget, e.target) << where;
            // The step and the tracker must agree, whichever of the two a caller reads.
            EXPECT_EQ(tracker.dropTarget(), e.target) << where;
            EXPECT_EQ(step.action, e.action) << where;
            EXPECT_EQ(step.expand, e.expand) << where;
            // A folder to open comes along exactly when an opening is scheduled, and it must be
            // the row of this event.
            EXPECT_EQ(step.expandFolder.has_value(), e.expand == Expand::schedule) << where;
            if (step.expandFolder) {
                EXPECT_EQ(*step.expandFolder, e.row.url) << where;
            }
            EXPECT_EQ(step.accepted, e.accepted) << where;
            EXPECT_EQ(step.perform, e.perform) << where;
        }
    }
}

TEST(DropTracker, ADropEndsTheDragSoTheNextMoveEntersAfresh)
{
    DropTracker tracker;
    tracker.over(folderRow(closedFolder), {none, false});
    tracker.drop(folderRow(closedFolder), {none, false});
    // If the drop left the row in place, the next move over the same folder would count as a
    // further move within it and give keep instead of schedule.
    EXPECT_FALSE(tracker.currentRow());
    const DropTracker::Step again = tracker.over(folderRow(closedFolder), {none, false});
    EXPECT_EQ(again.expand, Expand::schedule) << "a new drag over the same folder waits to open it again";
}

} // namespace
