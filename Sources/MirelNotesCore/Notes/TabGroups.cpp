/*
 * Turns tab groups into settings entries and back, and works out new tab orders and positions on
 * plain lists. Reading and writing share one key scheme, a list key plus a suffixed key for the
 * selection, and leave the text form of each tab to TabAddress. The list functions hold no state:
 * they take copies or references and return the result for the caller to store.
 */
#include "TabGroups.h"

#include "TabAddress.h"

#include "MirelNotesCore/Platform/UserDefaults.h"

#include <QVariantList>

namespace {

const QString keyPrefix = QStringLiteral("openTabURLs");
const QString selectedSuffix = QStringLiteral(".selected");

} // namespace

namespace TabGroups {

QString groupKey(int group)
{
    return keyPrefix + u'.' + QString::number(group);
}

QString legacyKey()
{
    return keyPrefix;
}

TabGroup read(const UserDefaults& defaults, const QString& key, const QStringList& allowedRoots)
{
    TabGroup group;
    const QVariant stored = defaults.object(key);
    // The type must match exactly, so even a QStringList stored here would read as an empty group.
    if (stored.typeId() == QMetaType::QVariantList) {
        for (const QVariant& entry : stored.toList()) {
            if (entry.typeId() != QMetaType::QString)
                continue;
            if (const std::optional<QUrl> tab = TabAddress::restoreTabURL(entry.toString(), allowedRoots))
                group.tabs.append(*tab);
        }
    }
    const QVariant selected = defaults.object(key + selectedSuffix);
    if (selected.typeId() == QMetaType::QString) {
        const std::optional<QUrl> tab = TabAddress::savedTabURL(selected.toString());
        // The saved selection skips the root check, so it counts only when it equals a tab that
        // passed it.
        if (tab && group.tabs.contains(*tab))
            group.selected = tab;
    }
    if (!group.selected && !group.tabs.isEmpty())
        group.selected = group.tabs.first();
    return group;
}

void write(UserDefaults& defaults, const QString& key, const TabGroup& group)
{
    QVariantList texts;
    texts.reserve(group.tabs.size());
    for (const QUrl& tab : group.tabs)
        texts.append(TabAddress::savedText(tab));
    defaults.set(key, texts);
    // Without the removal an earlier selection would come back on the next read.
    if (group.selected)
        defaults.set(key + selectedSuffix, TabAddress::savedText(*group.selected));
    else
        defaults.remove(key + selectedSuffix);
}

QList<QUrl> withPage(QList<QUrl> tabs, const QUrl& page)
{
    if (!tabs.contains(page))
        tabs.prepend(page);
    return tabs;
}

std::optional<qsizetype> wrappedIndex(const QList<QUrl>& tabs, const std::optional<QUrl>& selected, int step)
{
    const qsizetype count = tabs.size();
    const qsizetype position = selected ? tabs.indexOf(*selected) : -1;
    if (count < 2 || position < 0)
        return std::nullopt;
    // The inner remainder can be negative, hence the added count: with 3 tabs, position 0 and step
    // -1 give -1, then 2.
    return ((position + step) % count + count) % count;
}

std::optional<QList<QUrl>> moved(QList<QUrl> tabs, const QUrl& source, const QUrl& target)
{
    const qsizetype from = tabs.indexOf(source);
    if (source == target || from < 0)
        return std::nullopt;
    tabs.removeAt(from);
    // Looked up after the removal, since that shifts later tabs: moving A onto C in A, B, C finds
    // C at 1 and gives B, A, C.
    const qsizetype to = tabs.indexOf(target);
    tabs.insert(to < 0 ? tabs.size() : to, source);
    return tabs;
}

} // namespace TabGroups
