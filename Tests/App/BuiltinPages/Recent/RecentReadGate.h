#pragma once

#include "MirelNotes/BuiltinPages/Recent/RecentFileReader.h"

#include <QHash>
#include <QMutex>
#include <QSemaphore>
#include <QString>

#include <atomic>
#include <memory>

// A file reader for the recent-notes tests: texts from a table, every read
// counted, and reads of one chosen path held until the test releases them.
struct RecentReadGate {
    QHash<QString, QString> texts; // path -> text; a path not listed is unreadable
    QString heldPath;
    QSemaphore entered;
    QSemaphore release;
    std::atomic_int reads{0};

    static RecentFileReader reader(const std::shared_ptr<RecentReadGate>& gate)
    {
        return [gate](const QString& path) -> std::optional<QString> {
            ++gate->reads;
            if (path == gate->heldPath) {
                gate->entered.release();
                gate->release.acquire();
            }
            const auto found = gate->texts.constFind(path);
            return found == gate->texts.constEnd() ? std::nullopt : std::optional(*found);
        };
    }
};
