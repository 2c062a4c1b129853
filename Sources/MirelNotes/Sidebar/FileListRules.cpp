#include "FileListRules.h"

#include <QFileInfo>

namespace {

QString parentPath(const QUrl& url)
{
    return QFileInfo(url.toLocalFile()).path();
}

} // namespace

namespace FileListRules {

ClickOutcome handleFileClick(Qt::KeyboardModifiers modifiers, const QSet<QUrl>& selectedURLs,
                             const std::optional<QUrl>& selectedURL, const QUrl& clicked)
{
    if (modifiers.testFlag(Qt::AltModifier))
        return {selectedURLs, std::nullopt, true};
    if (!modifiers.testFlag(Qt::ShiftModifier))
        return {{clicked}, clicked, false};
    QSet<QUrl> selection = selectedURLs;
    if (selection.isEmpty() && selectedURL)
        selection.insert(*selectedURL);
    if (!selection.contains(clicked)) {
        selection.insert(clicked);
        return {selection, std::nullopt, false};
    }
    selection.remove(clicked);
    const std::optional<QUrl> open = selection.size() == 1 ? std::optional(*selection.cbegin()) : std::nullopt;
    return {selection, open, false};
}

std::optional<QUrl> nextSiblingURL(const QList<TreeItem>& items, const QUrl& file)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].node.url != file)
            continue;
        if (i + 1 == items.size())
            return std::nullopt;
        const FileNode& next = items[i + 1].node;
        if (next.isDirectory || parentPath(next.url) != parentPath(file))
            return std::nullopt;
        return next.url;
    }
    return std::nullopt;
}

} // namespace FileListRules
