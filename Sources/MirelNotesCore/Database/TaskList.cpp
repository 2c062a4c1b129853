#include "TaskList.h"

#include "TextCollation.h"

#include <QFileInfo>

#include <algorithm>
#include <utility>
#include <vector>

namespace TaskList {

bool inScope(const QUrl& url, const std::optional<QString>& scopePath)
{
    if (!scopePath)
        return true;
    const QString prefix = scopePath->endsWith(u'/') ? *scopePath : *scopePath + u'/';
    return url.toLocalFile().startsWith(prefix, Qt::CaseSensitive);
}

QList<TaskItem> allTasks(const QHash<QUrl, MarkdownDocument>& documents, const std::optional<QString>& scopePath)
{
    QList<TaskItem> tasks;
    for (const MarkdownDocument& document : documents) {
        if (document.checkboxLines.isEmpty() || !inScope(document.id, scopePath))
            continue;
        const QString path = document.id.toLocalFile();
        for (const MarkdownDocument::CheckboxLine& entry : document.checkboxLines)
            tasks.append({path + u':' + QString::number(entry.line), entry.text, entry.checked, document.id,
                          document.title, entry.line});
    }
    return tasks;
}

QList<TaskItem> filteredTasks(const QList<TaskItem>& tasks, const Filter& filter)
{
    const QString query = filter.query.toLower();
    QList<TaskItem> kept;
    for (const TaskItem& task : tasks) {
        if (filter.hideCompleted && task.checked)
            continue;
        if (!query.isEmpty() && !task.text.toLower().contains(query)
            && !fileName(task.sourceURL).toLower().contains(query))
            continue;
        kept.append(task);
    }
    // Each text's collation key is worked out once, not at every comparison.
    const TextCollation collation;
    std::vector<std::pair<TextCollation::StandardKey, qsizetype>> order;
    order.reserve(size_t(kept.size()));
    for (qsizetype at = 0; at < kept.size(); ++at)
        order.emplace_back(collation.standardKey(kept[at].text), at);
    std::stable_sort(order.begin(), order.end(), [&kept](const auto& a, const auto& b) {
        const bool aChecked = kept[a.second].checked;
        if (aChecked != kept[b.second].checked)
            return !aChecked;
        return TextCollation::compareKeys(a.first, b.first) < 0;
    });
    QList<TaskItem> sorted;
    sorted.reserve(kept.size());
    for (const auto& [key, at] : order)
        sorted.append(kept[at]);
    return sorted;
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
    if (!filtered.isEmpty())
        return EmptyState::none;
    return all.isEmpty() ? EmptyState::noTasks : EmptyState::allCompleted;
}

QString fileName(const QUrl& url)
{
    return QFileInfo(url.toLocalFile()).completeBaseName();
}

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
