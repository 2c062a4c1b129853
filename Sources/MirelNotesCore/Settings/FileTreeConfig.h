#pragma once

#include "RecordJsonReader.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

// One folder tree of the vault: a root folder shown as one sidebar section, with
// the slug that names the tree's note-history repository.
struct FileTreeConfig {
    QUuid id;
    QString rootPath;            // plain file-system path, not a URL
    std::optional<QString> label; // none: the folder's own name is shown
    QString slug;
    bool autoTrackNewFiles = false;
    bool isActive = true;

    // A new tree with a fresh, time-stamped slug made from its display name.
    static FileTreeConfig make(const QUuid& id, const QString& rootPath, const std::optional<QString>& label,
                               bool autoTrackNewFiles, bool isActive,
                               qint64 secondsSinceEpoch = QDateTime::currentSecsSinceEpoch());

    // Time digits (base 36), four hash digits of the root path, then "-" and the
    // name part when there is one. Same second, same arguments: same slug.
    static QString makeSlug(const QString& rootPath, const QString& displayName,
                            qint64 secondsSinceEpoch = QDateTime::currentSecsSinceEpoch());
    // Seven hash digits of the root path, then "-" and the name part: depends only
    // on its arguments, so a stored tree without a slug reads the same every time.
    static QString makeStableSlug(const QString& rootPath, const QString& displayName);

    // The root path's fingerprints that slugs carry: the first 2 (or 4) bytes of
    // the SHA-256 of its UTF-8 bytes, big-endian, in base 36 (0-9a-z), padded on
    // the left with "0" to 4 (or 7) characters, the most either number needs.
    static QString shortRootFingerprint(const QString& rootPath);
    static QString stableRootFingerprint(const QString& rootPath);

    // The label when there is one (even empty), else the root folder's own name.
    QString displayName() const;
    void regenerateSlug(qint64 secondsSinceEpoch = QDateTime::currentSecsSinceEpoch());

    static RecordJsonResult<FileTreeConfig> fromJson(const QJsonObject& object);
    QJsonObject toJson() const;

    friend bool operator==(const FileTreeConfig&, const FileTreeConfig&) = default;
};

size_t qHash(const FileTreeConfig& tree, size_t seed = 0);
