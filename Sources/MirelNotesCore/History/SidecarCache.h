#pragma once

#include "NoteRevision.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// A repository's revision cache: file key to that file's revisions, newest first.
using RevisionCache = QHash<QString, QList<NoteRevision>>;

// The revision cache as stored beside a repository (".mirel_rev_cache.json"),
// valid while HEAD still names the commit it was written at.
struct SidecarCache {
    QString headSHA;
    RevisionCache revisions;

    // A JSON object with exactly "headSHA" (text) and "revisions" (file key to an
    // array of revision objects). Anything else, a damaged revision included,
    // gives nothing: the whole file is then rebuilt from git.
    static std::optional<SidecarCache> decode(QByteArrayView json);
    // Compact JSON, key order of no meaning.
    QByteArray encode() const;
};
