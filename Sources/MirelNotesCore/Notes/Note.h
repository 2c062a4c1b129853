#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// A note as former versions kept it: one entry of their "notes.json", which
// the note store turns into a Markdown file of the vault once. In JSON an
// object with exactly "id" (UUID text), "content", "createdAt" and
// "modifiedAt" (seconds since 2001-01-01 00:00:00 UTC), all required.
struct Note {
    QUuid id;
    QString content;
    double createdAt = 0;  // seconds since the reference date
    double modifiedAt = 0; // seconds since the reference date

    Note() = default;
    // Both dates are now.
    Note(QUuid id, QString content);

    // The name under which the note becomes a file: the text of the first "# "
    // heading line, else the first 60 user-perceived characters of the first
    // plain line (lines are trimmed of spaces and tabs; deeper headings and
    // lines starting with "#" are passed over), else "Untitled".
    QString displayTitle() const;

    // None when a key is missing or holds the wrong kind of value, or the id is
    // not a UUID in its usual 8-4-4-4-12 form.
    static std::optional<Note> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    // The whole of "notes.json": a JSON array of notes. None when the bytes are
    // no such array or any entry is not a note.
    static std::optional<QList<Note>> decodeList(const QByteArray& bytes);

    // 2001-01-01 00:00:00 UTC plus the seconds; none when the sum lies outside
    // the dates a file can carry.
    static std::optional<QDateTime> dateFromReferenceSeconds(double seconds);

    friend bool operator==(const Note&, const Note&) = default;
};
