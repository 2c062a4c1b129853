/*
 * Listens on the default notification centre and appends each post of eight names, with its user
 * info, to one list. Tests drive a tab or the awning, then read the order, the count or one key's
 * values from that list.
 */
#pragma once

#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/Notifications.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>
#include <QVariantMap>

#include <utility>

// Records, in order, every notification a pull tab or the awning may post.
struct PullTabPostLog {
    QList<QPair<QString, QVariantMap>> posts;
    // Ties the observers to this log. As a QObject it also makes the log impossible to copy, so
    // the this held by the handlers stays right.
    QObject context;

    PullTabPostLog()
    {
        for (QLatin1String name :
             {Notifications::shadeResizeDragging, Notifications::shadeResizeEnded, Notifications::pullTabHorizDragging,
              Notifications::pullTabHorizDragEnded, Notifications::shadeWindowShouldToggle,
              Notifications::showPreferences, Notifications::switchToTabGroup, Notifications::tearOffNote}) {
            NotificationCenter::defaultCenter().addObserver(name, &context, [this, name](const QVariantMap& info, QObject*) {
                posts.append({QString(name), info});
            });
        }
    }

    QStringList names() const
    {
        QStringList result;
        for (const auto& post : posts)
            result.append(post.first);
        return result;
    }
    int count(const QString& name) const { return int(names().count(name)); }
    // The user-info values of every post of that name under that key.
    QList<QVariant> values(const QString& name, const QString& key) const
    {
        QList<QVariant> result;
        for (const auto& post : posts) {
            // A post without the key still adds an invalid QVariant, so there is one value per
            // post.
            if (post.first == name)
                result.append(post.second.value(key));
        }
        return result;
    }
    void clear() { posts.clear(); }
};
