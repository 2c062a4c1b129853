#pragma once

#include "NoteRevision.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The two fingerprints of a workspace's root path that its slug carries: 4
// characters after six time digits, or 7 characters at its start.
struct PathHashFingerprints {
    QString slug4;
    QString stable7;
};

// Choosing the text that seeds a note's history from another workspace of the
// same root folder.
namespace SeedLookup {

// Whether the slug carries one of the fingerprints: its user-perceived
// characters 7 to 10 are `slug4`, or its first 7 (all, when it is shorter) are
// `stable7`.
bool slugMatches(const QString& slug, const PathHashFingerprints& fingerprints);

// One other workspace's newest revision of the note.
struct Candidate {
    QString slug;
    NoteRevision newest;
};

// The text of the newest candidate whose text can be read: a candidate is read
// only when it is later than the best text so far, so an unreadable newest one
// falls back to the next; of equal dates the first readable one met wins.
std::optional<QString> newestReadableText(const QList<Candidate>& candidates,
                                          const std::function<std::optional<QString>(const Candidate&)>& read);

} // namespace SeedLookup
