/*
 * Supplies one shared placeholder URL and recognises it by its path alone, ignoring scheme and
 * host.
 */
#include "TreeItem.h"

const QUrl& pendingFolderSentinel()
{
    static const QUrl sentinel = QUrl::fromLocalFile(QStringLiteral("/__pending_folder__"));
    return sentinel;
}

bool isPendingFolder(const QUrl& url)
{
    return url.path() == pendingFolderSentinel().path();
}
