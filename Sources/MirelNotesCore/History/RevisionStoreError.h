#pragma once

#include <QString>

// Why a restore or a clear of the snapshot store failed.
struct RevisionStoreError {
    // The store's own failures; file failures carry the domain "QFileDevice" and
    // a QFileDevice::FileError code.
    static inline const QString storeDomain = QStringLiteral("RevisionStore");
    static inline const QString fileDomain = QStringLiteral("QFileDevice");
    static constexpr int contentNotFound = 1;

    QString domain;
    int code = 0;
    QString description;

    friend bool operator==(const RevisionStoreError&, const RevisionStoreError&) = default;
};
