#pragma once

#include "MirelNotesCore/Notes/RecentNotes.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// Rows of the navigator's list for the filter tests: a note in "/vault" by
// file name, in a workspace group.
namespace VaultListItems {

inline RecentItem item(const QString& file, int group)
{
    RecentItem item;
    item.url = QUrl::fromLocalFile(QStringLiteral("/vault/") + file);
    item.name = file;
    item.groupIndex = group;
    return item;
}

inline QStringList names(const QList<RecentItem>& items)
{
    QStringList names;
    for (const RecentItem& item : items)
        names.append(item.name);
    return names;
}

} // namespace VaultListItems
