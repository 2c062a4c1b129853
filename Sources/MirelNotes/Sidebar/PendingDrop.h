#pragma once

#include <QList>
#include <QUrl>
#include <QUuid>

// A move by drag and drop waiting for the user's confirmation.
struct PendingDrop {
    QUuid id;
    QList<QUrl> sources;
    QUrl destination;
    bool isCopy = false;

    friend bool operator==(const PendingDrop&, const PendingDrop&) = default;
};
