#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// The occasions on which snapshots are taken. The store keeps the text as given
// and gives it no meaning; these are the ones the application uses.
namespace SnapshotTrigger {
inline const QString save = QStringLiteral("save");
inline const QString tabSwitch = QStringLiteral("tabSwitch");
inline const QString groupSwitch = QStringLiteral("groupSwitch");
inline const QString quit = QStringLiteral("quit");
inline const QString preRestore = QStringLiteral("preRestore");
} // namespace SnapshotTrigger

// One timed copy of a note's text, as listed in its manifest. All fields are
// fixed when the snapshot is taken.
struct Snapshot {
    // 2001-01-01T00:00:00Z in Unix seconds: the epoch of the stored timestamps.
    static constexpr qint64 referenceDateUnixSeconds = 978'307'200;
    // Stored timestamps beyond about 31,000 years either side count as
    // unreadable: their milliseconds would not fit the date arithmetic.
    static constexpr double timestampLimit = 1e12;

    QString id;            // upper-case UUID without braces
    double timestamp = 0;  // seconds since the reference date, fraction kept
    QString filename;      // file of the text in the note's "snapshots" folder
    qint64 byteSize = 0;   // UTF-8 bytes of the text
    QString trigger;

    static double timestampOf(const QDateTime& moment);
    // The moment of capture, in UTC (milliseconds, fraction below that cut).
    QDateTime date() const;
    // Whole seconds since 1970 of `timestamp`, the fraction cut off: the stem of
    // the file name.
    qint64 unixSeconds() const;

    QJsonObject toJson() const;
    // Every member with its type (a finite timestamp within the limit, an
    // integral byte size), or nothing.
    static std::optional<Snapshot> fromJson(const QJsonValue& value);

    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};
