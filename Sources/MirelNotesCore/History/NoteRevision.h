#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// One stored version of a note, as a history back end lists it.
struct NoteRevision {
    // Unix time of the reference date 2001-01-01 00:00:00 UTC, from which `date`
    // counts.
    static constexpr double referenceDateUnixTime = 978'307'200.0;

    QString id;      // the back end's identifier (a commit hash for git)
    QString fileKey; // the note's history key
    // Seconds since the reference date, with the fraction. Kept as a double rather
    // than a QDateTime, which holds only milliseconds and so would not give back
    // the stored value after a JSON round trip.
    double date = 0;
    QString summary;

    // All four keys are required with their JSON types; anything missing or of
    // another type rejects the whole record.
    static std::optional<NoteRevision> fromJson(const QJsonObject& json);
    // Exactly the four keys "id", "fileKey", "date" and "summary".
    QJsonObject toJson() const;
};
