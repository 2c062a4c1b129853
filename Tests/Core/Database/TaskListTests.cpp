/*
 * Follows checkbox tasks from parsed notes to a displayed list and back into the note's text.
 * TaskList::allTasks collects them from a hash of documents, filteredTasks narrows and sorts them,
 * and tasksByFile groups the result in the order it is given, so sorting has to come first. The
 * counts and the empty state are derived from those lists. In the other direction, toggledLine and
 * toggledBody rewrite the markers for a task's line and its listed state.
 */
#include "MirelNotesCore/Database/TaskList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

QUrl taskNoteUrl(const char* path)
{
    return QUrl::fromLocalFile(QString::fromUtf8(path));
}

// Each document is stored under the same URL it was parsed with, and gets a null date, since no
// test here depends on time.
QHash<QUrl, MarkdownDocument> taskNotes(std::initializer_list<std::pair<const char*, const char*>> notes)
{
    QHash<QUrl, MarkdownDocument> documents;
    for (const auto& [path, text] : notes) {
        const QUrl url = taskNoteUrl(path);
        documents.insert(url, MarkdownDocument::fromText(url, QString::fromUtf8(text), QDateTime()));
    }
    return documents;
}

// The id is the local path, a colon and the line, as in "/v/n.md:0", the same form that allTasks
// is expected to produce. The note title stays empty.
TaskItem taskOf(const char* text, bool checked, const char* path = "/v/n.md", int line = 0)
{
    const QUrl url = taskNoteUrl(path);
    return {url.toLocalFile() + u':' + QString::number(line), QString::fromUtf8(text), checked, url, QString(), line};
}

QStringList textsOf(const QList<TaskItem>& tasks)
{
    QStringList texts;
    for (const TaskItem& task : tasks)
        texts.append(task.text);
    return texts;
}

// The checked flag is the state the list showed, not the state wanted. Only markers in that state
// flip, so a line that has changed since it was listed is left as it is. Every matching marker on
// the line flips, both x and X count as checked, and a new check is written as a small x.
TEST(TaskListTest, MarkerRewriteFlipsEveryMarkerOfTheListedStateOnly)
{
    struct Case {
        const char* line;
        bool checked;
        const char* after;
    } cases[] = {
        {"- [ ] buy milk", false, "- [x] buy milk"},
        {"- [x] buy milk", true, "- [ ] buy milk"},
        {"- [X] buy milk", true, "- [ ] buy milk"},
        {"\t  - [ ] indented  ", false, "\t  - [x] indented  "},
        {"- [ ] twice - [ ] here", false, "- [x] twice - [x] here"},
        {"- [x] mixed - [X] both", true, "- [ ] mixed - [ ] both"},
        {"- [x] listed unchecked, line checked", false, "- [x] listed unchecked, line checked"},
        {"- [ ] listed checked, line unchecked", true, "- [ ] listed checked, line unchecked"},
        {"-  [ ] not a marker", false, "-  [ ] not a marker"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TaskList::toggledLine(QString::fromUtf8(c.line), c.checked), QString::fromUtf8(c.after)) << c.line;

    // Lines count from 0, so index 1 is "- [ ] b" and index 2 is past the end of a two-line body,
    // which gives nullopt rather than an unchanged text. The third check shows that CRLF line ends
    // survive the rewrite.
    EXPECT_EQ(TaskList::toggledBody(QStringLiteral("a\n- [ ] b\nc"), 1, false), QStringLiteral("a\n- [x] b\nc"));
    EXPECT_EQ(TaskList::toggledBody(QStringLiteral("a\n- [ ] b"), 2, false), std::nullopt);
    EXPECT_EQ(TaskList::toggledBody(QStringLiteral("a\r\n- [ ] b\r\n"), 1, false), QStringLiteral("a\r\n- [x] b\r\n"));
}

// A scope matches whole folder names in their exact letter case: "/v/work" takes in deep/b.md but
// neither workshop nor Work, and "/v/wor" matches nothing. A final slash makes no difference.
TEST(TaskListTest, ScopeIsAPlainPrefixOfTheFolderAndItsSubfolders)
{
    const QHash<QUrl, MarkdownDocument> documents = taskNotes({
        {"/v/work/a.md", "- [ ] in work"},
        {"/v/work/deep/b.md", "- [ ] in deep"},
        {"/v/workshop/c.md", "- [ ] in sibling"},
        {"/v/Work/d.md", "- [ ] other case"},
        {"/v/e.md", "- [ ] at root"},
    });
    const struct {
        std::optional<QString> scope;
        QStringList texts;
    } cases[] = {
        {QStringLiteral("/v/work"), {"in deep", "in work"}},
        {QStringLiteral("/v/work/"), {"in deep", "in work"}},
        {QStringLiteral("/v/wor"), {}},
        {std::nullopt, {"at root", "in deep", "in sibling", "in work", "other case"}},
    };
    for (const auto& c : cases) {
        QStringList texts = textsOf(TaskList::allTasks(documents, c.scope));
        // QHash iterates in an unspecified order, so the texts are sorted before they are
        // compared.
        texts.sort();
        EXPECT_EQ(texts, c.texts) << c.scope.value_or(QStringLiteral("(none)")).toStdString();
    }
}

TEST(TaskListTest, TasksCarryTheirNoteAndLine)
{
    const QHash<QUrl, MarkdownDocument> documents =
        taskNotes({{"/v/n.md", "---\nk: v\n---\n\n# Title\n- [ ] one\n  - [X] two\n- [ ]   \n- [x] three"}});
    const QList<TaskItem> tasks = TaskList::allTasks(documents, std::nullopt);
    // Has to stop the test on failure, because the lines below index into the list.
    ASSERT_EQ(tasks.size(), 3);
    const QUrl url = taskNoteUrl("/v/n.md");
    const QString title = documents.value(url).title;
    EXPECT_EQ(tasks[0], (TaskItem{QStringLiteral("/v/n.md:1"), QStringLiteral("one"), false, url, title, 1}));
    EXPECT_EQ(tasks[1], (TaskItem{QStringLiteral("/v/n.md:2"), QStringLiteral("two"), true, url, title, 2}));
    EXPECT_EQ(tasks[2], (TaskItem{QStringLiteral("/v/n.md:4"), QStringLiteral("three"), true, url, title, 4}));
}

// The expected lists are in sorted order, open tasks before done ones, not in input order. The
// search "errands" occurs in no task text and keeps both tasks through the file name. Spaces are
// not trimmed: "report " finds "report done" but not "write report".
TEST(TaskListTest, FiltersMatchTextThenFileNameAsTyped)
{
    const QList<TaskItem> tasks{
        taskOf("Call Ann", false, "/v/Errands.md", 0),
        taskOf("pay rent", true, "/v/Errands.md", 1),
        taskOf("write report", false, "/v/work.md", 0),
        taskOf("report done", true, "/v/work.md", 1),
        taskOf(" spaced ", false, "/v/x.md", 0),
    };
    const struct {
        const char* name;
        TaskList::Filter filter;
        QStringList texts;
    } cases[] = {
        {"no filter", {false, QString()}, {" spaced ", "Call Ann", "write report", "pay rent", "report done"}},
        {"hide completed", {true, QString()}, {" spaced ", "Call Ann", "write report"}},
        {"text, any case", {false, QStringLiteral("REPORT")}, {"write report", "report done"}},
        {"the file name keeps its tasks", {false, QStringLiteral("errands")}, {"Call Ann", "pay rent"}},
        {"both filters", {true, QStringLiteral("eRRands")}, {"Call Ann"}},
        {"the extension is not searched", {false, QStringLiteral(".md")}, {}},
        {"spaces are kept", {false, QStringLiteral(" spaced ")}, {" spaced "}},
        {"a trailing space narrows", {false, QStringLiteral("report ")}, {"report done"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textsOf(TaskList::filteredTasks(tasks, c.filter)), c.texts) << c.name;
    EXPECT_EQ(TaskList::doneCount(tasks), 2);
    EXPECT_EQ(TaskList::pendingCount(tasks), 3);
}

// Digits compare as numbers and letter case does not separate the words, so "Task 9" comes before
// "task 10". Done tasks follow all open ones, sorted the same way.
TEST(TaskListTest, SortsUncheckedFirstThenAsFileNamesSortKeepingTies)
{
    const QList<TaskItem> tasks{
        taskOf("task 10", false, "/v/a.md", 0), taskOf("done b", true, "/v/a.md", 1),
        taskOf("Task 9", false, "/v/a.md", 2),  taskOf("alpha", false, "/v/b.md", 0),
        taskOf("done a", true, "/v/b.md", 1),   taskOf("same", false, "/v/c.md", 0),
        taskOf("same", false, "/v/a.md", 3),
    };
    const QList<TaskItem> sorted = TaskList::filteredTasks(tasks, {});
    EXPECT_EQ(textsOf(sorted), (QStringList{"alpha", "same", "same", "Task 9", "task 10", "done a", "done b"}));
    // Both tasks read "same", and c.md was listed before a.md; a tie-break by path would turn them
    // round.
    EXPECT_EQ(sorted[1].sourceURL, taskNoteUrl("/v/c.md")) << "equal texts keep their collection order";
    EXPECT_EQ(sorted[2].sourceURL, taskNoteUrl("/v/a.md"));
}

// The files alternate in the input. A group takes its place from its first task, so "two" leads,
// and later tasks join it in their given order.
TEST(TaskListTest, GroupsFollowTheirFirstTask)
{
    const QList<TaskItem> sorted{
        taskOf("a", false, "/v/two.md", 0), taskOf("b", false, "/v/one.md", 0),
        taskOf("c", false, "/v/two.md", 1), taskOf("d", true, "/v/one.md", 1),
        taskOf("e", true, "/v/my.note.md", 0),
    };
    const QList<TaskFileGroup> groups = TaskList::tasksByFile(sorted);
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].filename, QStringLiteral("two"));
    EXPECT_EQ(textsOf(groups[0].tasks), (QStringList{"a", "c"}));
    EXPECT_EQ(groups[1].filename, QStringLiteral("one"));
    EXPECT_EQ(groups[1].url, taskNoteUrl("/v/one.md"));
    EXPECT_EQ(textsOf(groups[1].tasks), (QStringList{"b", "d"}));
    // Only the last extension is dropped, so my.note.md becomes "my.note".
    EXPECT_EQ(groups[2].filename, QStringLiteral("my.note"));
    EXPECT_TRUE(TaskList::tasksByFile({}).isEmpty());
}

// The state depends on two lists, all tasks and those shown. With no tasks at all it is noTasks;
// with tasks but none shown it is allCompleted, whether hiding completed ones or a text search
// emptied the list; with something shown it is none.
TEST(TaskListTest, TheEmptyStates)
{
    const QList<TaskItem> allDone{taskOf("x", true)};
    const QList<TaskItem> oneOpen{taskOf("x", false)};
    using TaskList::EmptyState;
    EXPECT_EQ(TaskList::emptyState({}, {}), EmptyState::noTasks);
    EXPECT_EQ(TaskList::emptyState(allDone, TaskList::filteredTasks(allDone, {true, QString()})),
              EmptyState::allCompleted);
    EXPECT_EQ(TaskList::emptyState(oneOpen, TaskList::filteredTasks(oneOpen, {false, QStringLiteral("zzz")})),
              EmptyState::allCompleted);
    EXPECT_EQ(TaskList::emptyState(oneOpen, oneOpen), EmptyState::none);
    EXPECT_EQ(TaskList::doneCount({}), 0);
    EXPECT_EQ(TaskList::pendingCount(allDone), 0);
}

} // namespace
