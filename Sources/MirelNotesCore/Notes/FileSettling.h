#pragma once

#include "NoteFileCodec.h"

#include <QByteArray>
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

// A file that keeps being written is decided after this many waits anyway:
// about two seconds at the default settle delay.
inline constexpr int waitLimit = 20;
// A save that found another program's text waits only this many times before
// it merges: its keys must reach the file within a moment even while the
// file never settles, and a text caught half way does not merge cleanly (an
// emptied file never does), so the save then stands back for the holder's
// longer check.
inline constexpr int saveWaitLimit = 2;

// How long until the file's last write is `settleDelay` old; none once it is,
// or when its date cannot be read. A date in the future (a copy that kept its
// date, another clock) counts as settled. An emptied file under a text that
// was not empty is the likeliest half-done write (a writer stalled after
// truncating): it waits the whole delay, whatever its date, and so is decided
// only when the caller's limit of waits runs out.
std::optional<std::chrono::milliseconds> timeToSettle(const QString& path, const NoteFileReadResult& read,
                                                      const QString& base, std::chrono::milliseconds settleDelay);

// A read of a note file once it has settled, with the file's date taken just
// before that read (none when it could not be read), and its stamp (see
// NoteSaveJob::fileStamp) of that moment.
struct SettledRead {
    NoteFileReadResult read;
    std::optional<QDateTime> modDate;
    QByteArray stamp;
};

// Reads the file with `read`; a text that is not one of `known` is read again
// until the file has settled against `base` (the text last read or written),
// at most `waits` times. Blocks: for worker threads, and for a flush that
// must decide before it returns.
SettledRead readSettled(const QString& path, const std::function<NoteFileReadResult(const QString&)>& read,
                        const QStringList& known, const QString& base, std::chrono::milliseconds settleDelay,
                        int waits = waitLimit);

} // namespace FileSettling
