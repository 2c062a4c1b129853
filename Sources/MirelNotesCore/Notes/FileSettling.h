#pragma once

#include "NoteFileCodec.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

// When a note file just read may be decided on, for every holder that reads a
// file another program writes (the note store's open note, a sticky note, a
// save's check): a read may be caught in the middle of that program's write
// (truncated, not yet filled, written in pieces), and such a partial text is
// never taken for the other program's version. A read counts only when it is
// stable: two reads a short moment apart find the same bytes under the same
// file stamp (identity, size and dates), the stamp did not move during either
// read, and the kernel says no other process holds the file open for writing
// (OtherWriters): such a process is mid-write, however quiet the file looks.
// One exception is a writer that keeps the file open for good (a logger
// appending through `cmd >> note.md`): its text counts once it grew by whole
// lines over a text we knew and stayed quiet for SaveCycle::writerQuiet. A
// writer that rewrites the file many times a second still leaves such
// moments between its writes; while none comes, the read is reported
// unstable and the caller decides nothing on it.
namespace FileSettling {

// A file that keeps being written is given up on after about this many
// settle delays: two seconds at the default delay. The caller then decides
// nothing and tries again later.
inline constexpr int waitLimit = 20;
// A save that found another program's text waits only this many delays for
// a stable read: its keys must reach the file within a moment, so it stands
// back for the holder's longer check rather than wait longer itself.
inline constexpr int saveWaitLimit = 2;
// The two reads of a stable read are this fraction of the settle delay
// apart: short enough to fall between the writes of a program that writes
// fifty times a second, long enough that a write under way moves the stamp.
inline constexpr int stableGapsPerDelay = 10;
// A read that would drop much of the note is the likeliest writer caught
// between its truncate and its last piece: it is believed only once the file
// stayed so this many settle delays (a second at the default delay), longer
// than a save waits for a read, so only a holder's own check takes it.
inline constexpr int dropQuietDelays = 10;

// A file changed within this long may change again within the same tick of
// the kernel's clock (a few milliseconds; seconds on some file systems)
// without moving its stamp.
inline constexpr std::chrono::seconds freshWindow{1};

// The device, inode, size and dates of the file at the path (a link
// followed), in nanoseconds; empty for no file.
QByteArray fileStamp(const QString& path);
// The same for the file open as `fd`.
QByteArray descriptorStamp(int fd);
// The file's stamp when an unchanged stamp will mean an unchanged file:
// empty for no file and for a file changed within freshWindow, which the
// next check must read whatever its stamp says.
QByteArray watchStamp(const QString& path);

// One read of a note file, with the file's stamps taken just before it.
// `stable`: the read was confirmed as described above (or is a text the
// caller knows as its own); an unstable read must not be decided on.
struct SettledRead {
    NoteFileReadResult read;
    QByteArray stamp;
    QByteArray watchStamp; // see watchStamp(), taken before the stamp
    bool stable = false;
};

// Reads the file with `read` until a read is stable, for at most `waits`
// settle delays after the first read. A text among `known` (the caller's own
// saves) is taken as soon as one read of it was not overlapped by a write. A read that would drop
// much of a text that was not empty (`base`: it keeps less than two thirds of
// its bytes or lines, down to an emptied file) is the likeliest half-done
// write (a writer stalled after truncating, or between two opens): it counts
// as stable only once it stayed so for dropQuietDelays, so never within a
// save's short wait. Blocks: for worker
// threads, and for a flush that must decide before it returns.
SettledRead readSettled(const QString& path, const std::function<NoteFileReadResult(const QString&)>& read,
                        const QStringList& known, const QString& base, std::chrono::milliseconds settleDelay,
                        int waits = waitLimit);

} // namespace FileSettling
