#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class UserDefaults;

// One tab group's tabs in display order and its selected tab.
struct TabGroup {
    QList<QUrl> tabs;
    std::optional<QUrl> selected;
};

// The saved form of the tab groups and the list rules of the tab operations,
// apart from the note store's state.
//
// Group g is kept under "openTabURLs." + g (the tabs' texts, TabAddress::savedText)
// and "openTabURLs." + g + ".selected"; the single-group era kept one list under
// "openTabURLs" and "openTabURLs.selected".
namespace TabGroups {

QString groupKey(int group);
QString legacyKey();

// The tabs saved under `key` that still make tabs (TabAddress::restoreTabURL,
// file tabs only inside `allowedRoots`), with the saved selection when it is one of them, else the first tab. A
// missing key, or a value that is no list, is an empty group; entries that are
// no text are dropped.
TabGroup read(const UserDefaults& defaults, const QString& key, const QStringList& allowedRoots);
// Removes the ".selected" key when nothing is selected.
void write(UserDefaults& defaults, const QString& key, const TabGroup& group);

// The tabs with `page` at the front, unless they hold it already.
QList<QUrl> withPage(QList<QUrl> tabs, const QUrl& page);

// The position `step` places after the selection's first position, wrapping
// round; none with fewer than two tabs or when the selection is not open.
std::optional<qsizetype> wrappedIndex(const QList<QUrl>& tabs, const std::optional<QUrl>& selected, int step);

// `source` taken from its first position and put before `target`'s first
// position in what remains, or at the end when `target` is not open; none when
// nothing moves (the same tab, or `source` is not open).
std::optional<QList<QUrl>> moved(QList<QUrl> tabs, const QUrl& source, const QUrl& target);

} // namespace TabGroups
