#pragma once

#include <QList>
#include <QSet>
#include <QUrl>

#include <optional>

// Where the addresses of a renamed or moved item, and of everything beneath
// it, lead afterwards. An address is beneath a folder when its path begins with
// the folder's path and "/": a sibling "Folder 2" is not beneath "Folder".
// Addresses are compared as written (see fileUrl()); anything that is not a
// local file (a plug-in tab) never moves.
namespace PathRemap {

// True when `url` is `item` or lies beneath it.
bool isAtOrBeneath(const QUrl& url, const QUrl& item);
// True when `url` lies beneath `item`, not counting the item itself.
bool isBeneath(const QUrl& url, const QUrl& item);

// The new address of `url` after `from` became `to`; none when it is neither
// `from` nor beneath it.
std::optional<QUrl> moved(const QUrl& url, const QUrl& from, const QUrl& to);

// Each member at or beneath `from` replaced by its new address, order kept.
QList<QUrl> remapped(const QList<QUrl>& urls, const QUrl& from, const QUrl& to);
QSet<QUrl> remapped(const QSet<QUrl>& urls, const QUrl& from, const QUrl& to);

} // namespace PathRemap
