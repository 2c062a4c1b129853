/*
 * Turns the checkbox lines of indexed notes into tasks and prepares them for display. allTasks()
 * gathers them by folder, filteredTasks() drops and orders them, and tasksByFile() groups the
 * result without sorting again, so it relies on the order it is given. Separately, toggledBody()
 * rewrites one line of a note's text, found by its line number.
 */
#include "TaskList.h"

#include "TextCollation.h"

#include <QFileInfo>

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

namespace TaskList {

FilterTest::FilterTest(const Filter& filter)
    : m_hideCompleted(filter.hideCompleted)
    , m_query(filter.query.toLower())
{
}

// A task stays when the query occurs in its text or in its note's name, so "plan" keeps each task
// of Plan.md that hideCompleted lets through. The last note's lowered name is remembered across
// calls, which pays off when a note's tasks come in a run; as this const method writes it, one
// test must not serve several threads at once.
bool FilterTest::leaves(const QString& text, bool checked, const QUrl& note) const
{
    if (m_hideCompleted && checked)
        return false;
    if (m_query.isEmpty() || text.toLower().contains(m_query))
        return true;
    // An empty URL could equal the remembered one before any name was worked out, so it is never
    // taken as a hit.
    if (note != m_lastNote || m_lastNote.isEmpty()) {
        m_lastNote = note;
        m_lastName = fileName(note).toLower();
    }
    return m_lastName.contains(m_query);
}

bool inScope(const QUrl& url, const std::optional<QString>& scopePath)
{
    if (!scopePath)
        return true;
    // The closing slash keeps the scope "/notes/work" from taking in "/notes/workshop/a.md".
    const QString prefix = scopePath->endsWith(u'/') ? *scopePath : *scopePath + u'/';
    return url.toLocalFile().startsWith(prefix, Qt::CaseSensitive);
}

TaskItem item(const MarkdownDocument::CheckboxLine& entry, const QString& path, const QUrl& note, const QString& title)
{
    // The first field joins path and line, as in "/notes/a.md:3", so it changes when lines are
    // added above the task.
    return {path + u':' + QString::number(entry.line), entry.text, entry.checked, note, title, entry.line};
}

// Notes come in the hash's unspecified order; the tasks within one note follow its lines.
QList<TaskItem> allTasks(const QHash<QUrl, MarkdownDocument>& documents, const std::optional<QString>& scopePath)
{
    QList<TaskItem> tasks;
    for (const MarkdownDocument& document : documents) {
        if (document.checkboxLines.isEmpty() || !inScope(document.id, scopePath))
            continue;
        const QString path = document.id.toLocalFile();
        for (const MarkdownDocument::CheckboxLine& entry : document.checkboxLines)
            tasks.append(item(entry, path, document.id, document.title));
    }
    return tasks;
}

QList<TaskItem> filteredTasks(const QList<TaskItem>& tasks, const Filter& filter)
{
    const FilterTest test(filter);
    QList<TaskItem> kept;
    for (const TaskItem& task : tasks) {
        if (test.leaves(task.text, task.checked, task.sourceURL))
            kept.append(task);
    }
    QList<TaskItem> sorted;
    sorted.reserve(kept.size());
    // The return type is spelled out because a plain lambda would return a copy, leaving the
    // reference that shownOrder() expects dangling.
    const auto textAt = [&kept](qsizetype at) -> const QString& { return kept[at].text; };
    const auto checkedAt = [&kept](qsizetype at) { return kept[at].checked; };
    for (const qsizetype at : shownOrder(kept.size(), textAt, checkedAt))
        sorted.append(kept[at]);
    return sorted;
}

// Gives input positions in display order: pending before done, then by collation, with ties in
// input order. Pending "b", done "a" and pending "a" give 2, 0, 1.
std::vector<qsizetype> shownOrder(qsizetype count, const std::function<const QString&(qsizetype)>& textAt,
                                  const std::function<bool(qsizetype)>& checkedAt)
{
    const TextCollation collation;
    // Each key is made once up front, not again at every comparison of the sort.
    std::vector<TextCollation::StandardKey> keys;
    std::vector<char> checked;
    keys.reserve(size_t(count));
    checked.reserve(size_t(count));
    for (qsizetype at = 0; at < count; ++at) {
        keys.push_back(collation.standardKey(textAt(at)));
        checked.push_back(checkedAt(at));
    }
    // Positions are sorted, not the keys: a move is a copy of a number.
    std::vector<qsizetype> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&keys, &checked](qsizetype a, qsizetype b) {
        if (checked[size_t(a)] != checked[size_t(b)])
            return !checked[size_t(a)];
        return TextCollation::compareKeys(keys[size_t(a)], keys[size_t(b)]) < 0;
    });
    return order;
}

qsizetype doneCount(const QList<TaskItem>& tasks)
{
    return std::count_if(tasks.begin(), tasks.end(), [](const TaskItem& task) { return task.checked; });
}

qsizetype pendingCount(const QList<TaskItem>& tasks)
{
    return tasks.size() - doneCount(tasks);
}

QList<TaskFileGroup> tasksByFile(const QList<TaskItem>& filtered)
{
    QList<TaskFileGroup> groups;
    // Holds positions, not pointers, because appending to groups may move its elements. Groups
    // stand in the order their first task appears.
    QHash<QUrl, qsizetype> groupOf;
    for (const TaskItem& task : filtered) {
        auto found = groupOf.constFind(task.sourceURL);
        if (found == groupOf.constEnd()) {
            found = groupOf.insert(task.sourceURL, groups.size());
            groups.append({fileName(task.sourceURL), task.sourceURL, {}});
        }
        groups[*found].tasks.append(task);
    }
    return groups;
}

EmptyState emptyState(const QList<TaskItem>& all, const QList<TaskItem>& filtered)
{
    return emptyState(all.size(), filtered.size());
}

// Only the counts decide: 0 and 0 give noTasks, 5 and 0 give allCompleted, 5 and 2 give none.
EmptyState emptyState(qsizetype all, qsizetype filtered)
{
    if (filtered > 0)
        return EmptyState::none;
    return all == 0 ? EmptyState::noTasks : EmptyState::allCompleted;
}

QString fileName(const QUrl& url)
{
    // Only the last suffix is cut: "a.b.md" gives "a.b".
    return QFileInfo(url.toLocalFile()).completeBaseName();
}

// The flag is the state before the toggle. Both "x" and "X" are cleared, but setting writes "x"; a
// line without the expected marker comes back unchanged.
QString toggledLine(const QString& line, bool checked)
{
    QString toggled = line;
    if (checked)
        return toggled.replace(QStringLiteral("- [x] "), QStringLiteral("- [ ] "))
            .replace(QStringLiteral("- [X] "), QStringLiteral("- [ ] "));
    return toggled.replace(QStringLiteral("- [ ] "), QStringLiteral("- [x] "));
}

std::optional<QString> toggledBody(const QString& body, int line, bool checked)
{
    QStringList lines = body.split(u'\n');
    if (line < 0 || line >= lines.size())
        return std::nullopt;
    lines[line] = toggledLine(lines[line], checked);
    return lines.join(u'\n');
}

} // namespace TaskList
