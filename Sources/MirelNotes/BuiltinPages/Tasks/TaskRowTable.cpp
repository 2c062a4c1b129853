/*
 * Turns the tasks that pass a filter into a compact list of rows, grouped by note or flat.
 * leftByFilter first picks the tasks as places in the notes; the constructor then orders positions
 * in that `kept` list and writes row entries from them. Given a number of first tasks, it orders
 * just the leading ones and writes the rows the whole table would start with. Both ways must sort
 * alike, or the longer list would not continue the shorter one. row() expands a single entry when
 * it is asked for.
 */
#include "TaskRowTable.h"

#include "MirelNotesCore/Database/TextCollation.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <utility>

namespace {

using Note = TaskRowTable::Note;
using Place = TaskRowTable::Place;

const MarkdownDocument::CheckboxLine& lineAt(const QList<Note>& notes, const Place& place)
{
    return notes[place.note].tasks[place.task];
}

// The numbers from `from` up to but not including `to`, which must not be smaller: positions(3, 6)
// gives 3, 4, 5.
std::vector<qsizetype> positions(qsizetype from, qsizetype to)
{
    std::vector<qsizetype> made(size_t(to - from));
    std::iota(made.begin(), made.end(), from);
    return made;
}

} // namespace

// The order shown, one pair of kept tasks at a time: unchecked first, then by
// text as file names sort, then as the filter left them, just as the stable
// sort of collation keys (TaskList::shownOrder) puts them.
class TaskRowTable::ShownBefore {
public:
    // Keeps references to both lists, so they must outlive the comparison and stay unchanged while
    // it is used.
    ShownBefore(const QList<Note>& notes, const std::vector<Place>& kept)
        : m_notes(notes)
        , m_kept(kept)
    {
    }

    bool operator()(qsizetype a, qsizetype b) const
    {
        const MarkdownDocument::CheckboxLine& left = lineAt(m_notes, m_kept[size_t(a)]);
        const MarkdownDocument::CheckboxLine& right = lineAt(m_notes, m_kept[size_t(b)]);
        if (left.checked != right.checked)
            return !left.checked;
        const std::weak_ordering byText = m_collation.localizedStandardCompare(left.text, right.text);
        // Equal texts fall back to their positions in `kept`, so two different tasks never tie.
        // That lets the unstable std::sort and std::partial_sort give the order of a stable sort.
        return byText != 0 ? byText < 0 : a < b;
    }

private:
    const QList<Note>& m_notes;
    const std::vector<Place>& m_kept;
    TextCollation m_collation;
};

// Walks notes and lines in ascending order, so the result is sorted by note. makeLeadingGroupRows
// searches it by note and relies on that.
std::vector<Place> TaskRowTable::leftByFilter(const QList<Note>& notes, const TaskList::Filter& filter)
{
    const TaskList::FilterTest test(filter);
    std::vector<Place> kept;
    for (int note = 0; note < notes.size(); ++note) {
        const Note& listed = notes[note];
        for (int task = 0; task < listed.tasks.size(); ++task) {
            const MarkdownDocument::CheckboxLine& line = listed.tasks[task];
            if (test.leaves(line.text, line.checked, listed.url))
                kept.push_back({note, task});
        }
    }
    return kept;
}

TaskRowTable::TaskRowTable(QList<Note> notes, const std::vector<Place>& kept, bool groupByFile,
                           std::optional<qsizetype> firstTasks)
    : m_notes(std::move(notes))
{
    if (!firstTasks) {
        const std::vector<qsizetype> order = wholeOrder(kept);
        if (groupByFile)
            makeGroupRows(kept, order);
        else
            makeFlatRows(kept, order);
        return;
    }
    // Built on m_notes, since the parameter `notes` has already been moved from.
    const ShownBefore before(m_notes, kept);
    const std::vector<qsizetype> leading = leadingOrder(qsizetype(kept.size()), *firstTasks, before);
    if (groupByFile)
        makeLeadingGroupRows(kept, leading, before);
    else
        makeFlatRows(kept, leading);
}

// Returns positions in `kept`, not places. The text is handed over by reference, so asking for it
// copies no string.
std::vector<qsizetype> TaskRowTable::wholeOrder(const std::vector<Place>& kept) const
{
    return TaskList::shownOrder(
        qsizetype(kept.size()), [&](qsizetype at) -> const QString& { return lineOf(kept[size_t(at)]).text; },
        [&](qsizetype at) { return lineOf(kept[size_t(at)]).checked; });
}

// The first `count` of the `kept` tasks in the order shown, in order.
std::vector<qsizetype> TaskRowTable::leadingOrder(qsizetype kept, qsizetype count, const ShownBefore& before)
{
    std::vector<qsizetype> order = positions(0, kept);
    // Asking for 100 of 40 kept tasks orders all 40; a negative count orders none.
    const auto end = order.begin() + std::clamp<qsizetype>(count, 0, kept);
    // Only the part before `end` comes out sorted; the rest is in no particular order and is
    // dropped. std::cref keeps the algorithm from copying the comparison and its collation.
    std::partial_sort(order.begin(), end, order.end(), std::cref(before));
    order.erase(end, order.end());
    return order;
}

const MarkdownDocument::CheckboxLine& TaskRowTable::lineOf(const Place& place) const
{
    return lineAt(m_notes, place);
}

// `order` may cover just the leading tasks, so the rows are counted from it and not from `kept`.
// Flat rows have no header, so each one shows its note's name.
void TaskRowTable::makeFlatRows(const std::vector<Place>& kept, const std::vector<qsizetype>& order)
{
    m_rows.reserve(qsizetype(order.size()));
    for (const qsizetype at : order)
        m_rows.append({TaskRow::Kind::task, true, kept[size_t(at)]});
}

// A note's group stands where its first task falls in the order, and holds
// its tasks in that order: a header, the tasks, a closing line.
void TaskRowTable::makeGroupRows(const std::vector<Place>& kept, const std::vector<qsizetype>& order)
{
    // Maps a note to its group, with -1 for a note not met yet. If the ordered tasks belong to
    // notes 3, 1, 3, then note 3 becomes group 0 with two tasks and note 1 becomes group 1 with
    // one.
    std::vector<int> groupOfNote(size_t(m_notes.size()), -1);
    std::vector<int> groupNotes;
    std::vector<int> groupSizes;
    for (const qsizetype at : order) {
        int& group = groupOfNote[size_t(kept[size_t(at)].note)];
        if (group < 0) {
            group = int(groupNotes.size());
            groupNotes.push_back(kept[size_t(at)].note);
            groupSizes.push_back(0);
        }
        ++groupSizes[size_t(group)];
    }
    std::vector<qsizetype> nextRow(groupNotes.size());
    // Each group adds a header and a closing line. The three tasks of notes 3, 1, 3 make 3 + 2 * 2
    // = 7 rows: headers at 0 and 4, closing lines at 3 and 6.
    m_rows.resize(qsizetype(order.size() + 2 * groupNotes.size()));
    qsizetype row = 0;
    for (size_t group = 0; group < groupNotes.size(); ++group) {
        m_rows[row] = {TaskRow::Kind::fileHeader, false, {groupNotes[group], groupSizes[group]}};
        // The row where the group's next task goes. It starts just below the header and moves on
        // as the second pass fills the group, so tasks keep their order without a sort per group.
        nextRow[group] = row + 1;
        row += groupSizes[group] + 1;
        m_rows[row++] = {TaskRow::Kind::groupEnd, false, {groupNotes[group], 0}};
    }
    for (const qsizetype at : order) {
        const Place& place = kept[size_t(at)];
        m_rows[nextRow[size_t(groupOfNote[size_t(place.note)])]++] = {TaskRow::Kind::task, false, place};
    }
}

// The notes of the leading tasks, in the order of their first, are the first
// groups of the whole order (a note's group stands where its first task
// falls); each is listed whole, its tasks in order.
void TaskRowTable::makeLeadingGroupRows(const std::vector<Place>& kept, const std::vector<qsizetype>& leading,
                                        const ShownBefore& before)
{
    std::vector<int> notes;
    for (const qsizetype at : leading) {
        const int note = kept[size_t(at)].note;
        if (std::find(notes.cbegin(), notes.cend(), note) == notes.cend())
            notes.push_back(note);
    }
    const auto byNote = [](const Place& a, const Place& b) { return a.note < b.note; };
    for (const int note : notes) {
        // The search compares notes alone, so the 0 in the searched place has no effect. Tasks of
        // one note lie side by side in `kept`, and the distances from its start become their
        // positions.
        const auto [first, last] = std::equal_range(kept.cbegin(), kept.cend(), Place{note, 0}, byNote);
        std::vector<qsizetype> tasks = positions(first - kept.cbegin(), last - kept.cbegin());
        // Sorts the note's whole share, beyond the leading tasks too: if two of its five tasks are
        // among the leading ones, all five are listed.
        std::sort(tasks.begin(), tasks.end(), std::cref(before));
        m_rows.append({TaskRow::Kind::fileHeader, false, {note, int(tasks.size())}});
        for (const qsizetype at : tasks)
            m_rows.append({TaskRow::Kind::task, false, kept[size_t(at)]});
        m_rows.append({TaskRow::Kind::groupEnd, false, {note, 0}});
    }
}

// `at` must lie between 0 and size() - 1.
TaskRow TaskRowTable::row(qsizetype at) const
{
    const Entry& entry = m_rows[at];
    const Note& note = m_notes[entry.place.note];
    switch (entry.kind) {
    case TaskRow::Kind::fileHeader:
        // A header's place carries the group's size where a task's index would stand, and it
        // becomes the count here.
        return {TaskRow::Kind::fileHeader, {}, false, TaskList::fileName(note.url), note.url, entry.place.task};
    case TaskRow::Kind::task:
        return {TaskRow::Kind::task,
                TaskList::item(lineOf(entry.place), note.url.toLocalFile(), note.url, note.title),
                entry.showSource,
                TaskList::fileName(note.url),
                note.url,
                0};
    case TaskRow::Kind::groupEnd:
        break;
    }
    return {TaskRow::Kind::groupEnd, {}, false, {}, note.url, 0};
}
