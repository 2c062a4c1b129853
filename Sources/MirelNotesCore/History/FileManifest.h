#pragma once

#include "Snapshot.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The list of one note's snapshots, kept as "manifest.json" in the note's folder.
struct FileManifest {
    QString fileUUID;     // the note's identifier, the name of its folder
    QString currentPath;  // the note's relative path, renewed on every rename
    QList<Snapshot> snapshots; // in capture order; thinning sorts by timestamp

    // Compact JSON.
    QByteArray encoded() const;
    // Strict: a JSON object with every member of the right type and every
    // snapshot whole, or nothing.
    static std::optional<FileManifest> decode(const QByteArray& json);

    friend bool operator==(const FileManifest&, const FileManifest&) = default;
};
