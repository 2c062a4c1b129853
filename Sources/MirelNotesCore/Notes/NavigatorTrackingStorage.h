#pragma once

#include "MirelNotesCore/Platform/SerialExecutor.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <optional>

class UserDefaults;

// Where the navigator's tracking lasts between runs: "previewedURLs.json" (a
// JSON array of file URL strings) and "previewedHashes.json" (a JSON object of
// URL string to content hash) in the "NavigatorData" folder, and the data value
// "navigatorAutoTrackedURLs" (an array like the first file) in the store's
// defaults. The two files are written a while after the last change (a burst
// writes once), from snapshots, one write at a time on the store's file-write
// queue, each replacing its file whole. Earlier versions kept the two files'
// contents under defaults keys; a restore moves them into the files once.
//
// Only absolute "file:" URLs are kept: every other string read back is
// dropped, so nothing restored can point a scan or a history record anywhere
// else. GUI thread, apart from the static codecs.
class NavigatorTrackingStorage {
public:
    static constexpr std::chrono::milliseconds defaultWriteDelay{2000};
    // Bytes read of a tracking file: far above what the tracked files need.
    static constexpr qint64 readLimit = qint64(64) << 20;
    static inline const QString autoTrackedKey = QStringLiteral("navigatorAutoTrackedURLs");
    static inline const QString formerURLsKey = QStringLiteral("navigatorPreviewedURLs");
    static inline const QString formerHashesKey = QStringLiteral("navigatorPreviewedHashes");

    // `defaults` must outlive the storage.
    NavigatorTrackingStorage(UserDefaults& defaults, QString folder = defaultFolder(),
                             std::chrono::milliseconds writeDelay = defaultWriteDelay);

    // "NavigatorData" in the application data folder.
    static QString defaultFolder();
    QString urlsFile() const;
    QString hashesFile() const;

    // Replace any pending write of the same file by one of this state.
    void scheduleURLsWrite(const QSet<QUrl>& urls);
    void scheduleHashesWrite(const QHash<QUrl, QString>& hashes);
    // Stores the auto-tracked set under its key at once.
    void writeAutoTracked(const QSet<QUrl>& urls);
    // Writes both pending files now and waits for every queued write (quit).
    void flush();

    QSet<QUrl> restoreURLs();
    QHash<QUrl, QString> restoreHashes();
    QSet<QUrl> restoreAutoTracked() const;

    // The stored forms. Decoding accepts any JSON text of the shape (escaped
    // "\/" included) and gives none for anything else.
    static QString urlString(const QUrl& url);
    static std::optional<QUrl> trackedURL(const QString& string);
    static std::optional<QStringList> decodeURLList(QByteArrayView bytes);
    static std::optional<QMap<QString, QString>> decodeHashes(QByteArrayView bytes);
    static QByteArray encodeURLList(const QStringList& strings);
    static QByteArray encodeHashes(const QMap<QString, QString>& hashes);

private:
    struct DelayedWrite {
        QString path;
        QByteArray bytes;
        QTimer timer;
    };

    void schedule(DelayedWrite& write, QByteArray bytes);
    void post(const QString& path, const QByteArray& bytes);
    void postPending(DelayedWrite& write);
    // The file's bytes, else those of the former key; none when neither is there.
    std::optional<QByteArray> storedBytes(const QString& path, const QString& formerKey);
    // The former key's value moves into the file, as the file was decoded.
    void retireFormerKey(const QString& formerKey, const QString& path, const QByteArray& bytes);

    UserDefaults& m_defaults;
    const QString m_folder;
    DelayedWrite m_urlsWrite;
    DelayedWrite m_hashesWrite;
    // Last, so that it is destroyed first: the writes already queued still run.
    SerialExecutor m_fileWriteQueue{QStringLiteral("app.mirelnotes.notestore.filewrite")};
};
