/*
 * Moves addresses by splitting off what follows the item's path and joining it to the new one;
 * restBelow makes that split for the membership tests and the moves alike, so they agree on what
 * counts as beneath.
 */
#include "PathRemap.h"

#include "FileNode.h"

namespace {

// The path that follows the item's own within `url`: empty for the item
// itself, "/rest" for an address beneath it, none for any other address.
std::optional<QString> restBelow(const QUrl& url, const QUrl& item)
{
    if (!url.isLocalFile() || !item.isLocalFile())
        return std::nullopt;
    const QString path = url.toLocalFile();
    const QString itemPath = item.toLocalFile();
    if (path == itemPath)
        return QString();
    // The size test keeps at() in range. For the item "/v/Folder", "/v/Folder/a.md" yields
    // "/a.md", while "/v/Folder 2" has a space at index 9 and yields none.
    if (path.size() > itemPath.size() && path.startsWith(itemPath) && path.at(itemPath.size()) == u'/')
        return path.mid(itemPath.size());
    return std::nullopt;
}

} // namespace

namespace PathRemap {

bool isAtOrBeneath(const QUrl& url, const QUrl& item)
{
    return restBelow(url, item).has_value();
}

bool isBeneath(const QUrl& url, const QUrl& item)
{
    const std::optional<QString> rest = restBelow(url, item);
    return rest && !rest->isEmpty();
}

std::optional<QUrl> moved(const QUrl& url, const QUrl& from, const QUrl& to)
{
    const std::optional<QString> rest = restBelow(url, from);
    if (!rest)
        return std::nullopt;
    return fileUrl(to.toLocalFile() + *rest);
}

QList<QUrl> remapped(const QList<QUrl>& urls, const QUrl& from, const QUrl& to)
{
    QList<QUrl> result;
    result.reserve(urls.size());
    for (const QUrl& url : urls)
        result.append(moved(url, from, to).value_or(url));
    return result;
}

QSet<QUrl> remapped(const QSet<QUrl>& urls, const QUrl& from, const QUrl& to)
{
    // Members whose new addresses coincide merge, so the result can be smaller than the input.
    const QList<QUrl> members = remapped(urls.values(), from, to);
    return QSet<QUrl>(members.cbegin(), members.cend());
}

} // namespace PathRemap
