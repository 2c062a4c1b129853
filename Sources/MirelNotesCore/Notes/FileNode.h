#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

// One entry of a scanned folder: a folder, a Markdown note or an image. A value:
// views hold copies, and nothing refers back to the store.
struct FileNode {
    QUrl url;
    // A note's file name without its extension, an image's full file name, a
    // folder's full name.
    QString name;
    bool isDirectory = false;
    // A folder's entries in display order; always empty for notes and images.
    QList<FileNode> children;
    // The content modification date, or the time of the scan when it could not be
    // read. Scans give it in UTC (fileDate): turn it to local time to show it.
    QDateTime modifiedAt;

    // Lists of nodes are keyed by location; equality also compares every other
    // field, children included, so a touched file is a new value with the same id.
    const QUrl& id() const { return url; }

    // Defined out of line: a defaulted comparison would make Qt's container
    // traits ask about FileNode while FileNode is still being compared.
    friend bool operator==(const FileNode& left, const FileNode& right);
};

size_t qHash(const FileNode& node, size_t seed = 0);

// A file's date from milliseconds since the epoch, kept in UTC, so that making,
// comparing and sorting dates never consults the time zone (a local-time date
// looks it up, a stat of /etc/localtime, on every conversion).
QDateTime fileDate(qint64 msecsSinceEpoch);

// The one URL form of a local file that every holder of nodes and documents
// uses, so that URLs compare as values: the cleaned absolute path.
QUrl fileUrl(const QString& path);
