#pragma once

#include <QList>
#include <QSet>
#include <QUrl>

#include <optional>

// What a drop of file URLs on the sidebar acts on, apart from any widget.
// Drops come from our own rows and from other programs alike, so every URL is
// taken as outside input: only local files count, each in the store's one form.
namespace DropSources {

// The local-file URLs of the list, in its order, in the store's form; anything
// else (other schemes, relative or malformed URLs) is left out.
QList<QUrl> localFiles(const QList<QUrl>& urls);

// What a drop moves: the whole multi-selection when it holds more than one URL
// and the first dropped one (the user dragged one of several selected rows),
// otherwise the dropped URLs. The selection is taken in path order.
QList<QUrl> sources(const QList<QUrl>& dropped, const QSet<QUrl>& selectedURLs);

// The sources that may go into `destination`: none that is the destination or
// contains it, judged as the store judges a move (cleaned paths, links
// followed in the destination and the item's parents), and only local files.
QList<QUrl> movableInto(const QList<QUrl>& sources, const QUrl& destination);

// The one note a reordering drop moves: the last local file of the list.
std::optional<QUrl> reorderedItem(const QList<QUrl>& urls);

// Whether the item lies directly in the folder (both in the store's form).
bool isInFolder(const QUrl& item, const QUrl& folder);

} // namespace DropSources
