#include "App/BuiltinPages/Tasks/TaskRowsByListRules.h"

#include "MirelNotes/BuiltinPages/Tasks/TaskRowTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

TaskRowTable::Note tableNote(const char* name, std::initializer_list<std::pair<const char*, bool>> tasks)
{
    TaskRowTable::Note note{QUrl::fromLocalFile(QStringLiteral("/vault/%1.md").arg(QString::fromUtf8(name))),
                            QString::fromUtf8(name).toUpper(),
                            {}};
    int line = 2;
    for (const auto& [text, checked] : tasks)
        note.tasks.append({line++, QString::fromUtf8(text), checked});
    return note;
}

// Texts the order breaks ties in: case, digit runs, composed and decomposed
// accents, the same text in several notes, an empty text; then enough plain
// notes for the leading rows to leave most tasks out.
QList<TaskRowTable::Note> tableNotes()
{
    QList<TaskRowTable::Note> notes{
        tableNote("alpha", {{"Buy milk", false}, {"buy milk", false}, {"item 10", false}, {"item 9", false}, {"", false},
                            {"Zed", true}}),
        tableNote("beta", {{"buy milk", false}, {"caf\xc3\xa9", false}, {"cafe\xcc\x81", false}, {"Item 9", true}}),
        tableNote("gamma", {{"apple", false}, {"\xc3\x84pple", true}, {"item 010", false}, {"buy milk", true}}),
    };
    for (int number = 0; number < 12; ++number) {
        TaskRowTable::Note note = tableNote("plain", {});
        note.url = QUrl::fromLocalFile(QStringLiteral("/vault/area%1/note%2.md").arg(number % 3).arg(number));
        for (int task = 0; task < 4; ++task)
            note.tasks.append({task, QStringLiteral("step %1 of plan %2").arg(task * 7 % 10).arg(number % 5),
                               (number + task) % 3 == 0});
        notes.append(note);
    }
    return notes;
}

// The notes' tasks as the list rules take them, note by note.
QList<TaskItem> itemsOf(const QList<TaskRowTable::Note>& notes)
{
    QList<TaskItem> items;
    for (const TaskRowTable::Note& note : notes)
        for (const MarkdownDocument::CheckboxLine& line : note.tasks)
            items.append(TaskList::item(line, note.url.toLocalFile(), note.url, note.title));
    return items;
}

qsizetype taskRowCount(const QList<TaskRow>& rows)
{
    return std::count_if(rows.cbegin(), rows.cend(), [](const TaskRow& row) { return row.kind == TaskRow::Kind::task; });
}

// The whole table holds the rows the list rules give, for every filter and
// both shapes; the leading rows of any length are the rows the whole table
// starts with, hold at least that many tasks (all, when fewer are left), and
// end with a whole group when grouped.
TEST(TaskRowTableTest, LeadingRowsStartTheWholeTableWhichFollowsTheListRules)
{
    const QList<TaskRowTable::Note> notes = tableNotes();
    const struct {
        const char* name;
        TaskList::Filter filter;
    } filters[] = {
        {"everything", {}},
        {"completed hidden", {true, QString()}},
        {"by text", {false, QStringLiteral("MILK")}},
        {"by note name", {false, QStringLiteral("note1")}},
        {"nothing left", {false, QStringLiteral("no such words")}},
    };
    const qsizetype firstTasks[] = {0, 1, 2, 3, 5, 8, 13, 40, 1'000};
    for (const auto& [name, filter] : filters) {
        const std::vector<TaskRowTable::Place> kept = TaskRowTable::leftByFilter(notes, filter);
        const QList<TaskItem> filtered = TaskList::filteredTasks(itemsOf(notes), filter);
        ASSERT_EQ(qsizetype(kept.size()), filtered.size()) << name;
        for (const bool groupByFile : {true, false}) {
            const std::string shape = std::string(name) + (groupByFile ? ", grouped" : ", flat");
            const QList<TaskRow> whole = rowsOf(TaskRowTable(notes, kept, groupByFile));
            EXPECT_EQ(whole, rowsByListRules(filtered, groupByFile)) << shape;
            for (const qsizetype first : firstTasks) {
                const QList<TaskRow> leading = rowsOf(TaskRowTable(notes, kept, groupByFile, first));
                const std::string label = shape + ", first " + std::to_string(first);
                EXPECT_EQ(leading, whole.first(std::min(leading.size(), whole.size()))) << label;
                EXPECT_GE(taskRowCount(leading), std::min(first, filtered.size())) << label;
                if (groupByFile) {
                    EXPECT_TRUE(leading.isEmpty() || leading.last().kind == TaskRow::Kind::groupEnd) << label;
                } else {
                    EXPECT_EQ(leading.size(), std::min(first, filtered.size())) << label;
                }
            }
        }
    }
}

} // namespace
