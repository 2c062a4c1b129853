#pragma once

#include "NoteFileCodec.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

// When a note file just read may be decided on, for every holder that reads a
// file another program writes (the note store's open note, a sticky note): a
// file written more recently than the settle delay may be caught in the middle
// of that program's write (truncated, not yet filled), and is read again.
namespace FileSettling {

// A file that keeps being written is decided after this many waits anyway.
inline constexpr int waitLimit = 20;

// How long until the file's last write is `settleDelay` old; none once it is,
// or when its date cannot be read. A date in the future (a copy that kept its
// date, another clock) counts as settled. An emptied file under a text that
// was not empty is the likeliest half-done write (a writer stalled after
// truncating): it waits the whole delay, whatever its date, and so is decided
// only when the caller's limit of waits runs out.
std::optional<std::chrono::milliseconds> timeToSettle(const QString& path, const NoteFileReadResult& read,
                                                      const QString& base, std::chrono::milliseconds settleDelay);

// A read of a note file once it has settled, with the file's date taken just
// before that read (none when it could not be read).
struct SettledRead {
    NoteFileReadResult read;
    std::optional<QDateTime> modDate;
};

// Reads the file with `read`; a text that is not one of `known` is read again
// until the file has settled against `base` (the text last read or written),
// at most waitLimit times. Blocks: for worker threads, and for a flush that
// must decide before it returns.
SettledRead readSettled(const QString& path, const std::function<NoteFileReadResult(const QString&)>& read,
                        const QStringList& known, const QString& base, std::chrono::milliseconds settleDelay);

} // namespace FileSettling
