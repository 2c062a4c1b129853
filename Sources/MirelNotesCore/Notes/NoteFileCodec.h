#pragma once

#include "MirelNotesCore/Platform/PathGuard.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

// How a note's file spelled its text, so that writing the text back gives the
// same bytes as were read.
struct NoteFileFormat {
    bool byteOrderMark = false; // the file began with the UTF-8 byte order mark
    // Every line break of the file was CR LF (and it had at least one): the text
    // holds LF only and is written back with CR LF. Any other file (LF only, a
    // lone CR anywhere, a mix) keeps its text exactly as read.
    bool crlfLineBreaks = false;

    bool operator==(const NoteFileFormat&) const = default;
};

// A note's text as the application edits it (no byte order mark, LF line breaks
// for a CR LF file) with the format to write it back in.
struct NoteFileText {
    QString text;
    NoteFileFormat format;
};

// Why a note's file gave no text. Only `missing` may be treated as an empty
// note: every other failure leaves bytes on disk that a save would destroy.
enum class NoteFileFailure {
    missing,    // nothing at the path (a dangling link counts as nothing)
    notAFile,   // a folder, a pipe, a device or another non-regular entry
    unreadable, // the system refused to open or read it (permissions, I/O)
    notUtf8,    // the bytes are not valid UTF-8 (bad or cut sequence, overlong form, surrogate)
    notText,    // valid UTF-8 holding NUL bytes: binary data (a zeroed or UTF-16 file), which shows as nothing
};

struct NoteFileReadResult {
    std::optional<NoteFileText> note;
    std::optional<NoteFileFailure> failure; // set exactly when note is none
    QString systemError; // the system's own words for `unreadable`, else empty
};

// A regular file's bytes, or (in `failure`) why read() would give no text
// before decoding.
struct NoteFileBytes {
    std::optional<QByteArray> bytes;
    NoteFileReadResult failure;
};

// The text of a note's file, read and written byte for byte. Decoding is strict:
// a byte sequence that is not UTF-8 is refused, never replaced, so a Latin-1
// note or a damaged file cannot be loaded, edited and saved over. Pure functions
// except read(); any thread may call them at once.
namespace NoteFileCodec {

// The text and format of a file's bytes, or notUtf8 or notText.
NoteFileReadResult decode(QByteArrayView bytes);

// The text as the file holds it: the byte order mark as U+FEFF and CR LF line
// breaks where the format says so. Its UTF-8 is exactly encode()'s result, so a
// hash of it matches a hash of the file.
QString fileText(const QString& text, NoteFileFormat format);

// The bytes to write for the text: decode(encode(t, f)) gives t and f back for
// every text t that decode can produce with format f.
QByteArray encode(const QString& text, NoteFileFormat format);

// Reads and decodes the regular file at `path`. Never blocks on a pipe put in
// the note's place.
NoteFileReadResult read(const QString& path);
// The file's text as fileText() gives it (so that what is diffed, recorded
// and hashed matches its bytes); empty when it cannot be read.
QString readFileText(const QString& path);
// The bytes read() would decode, for callers that look at them first.
NoteFileBytes readBytes(const QString& path);
// As read(), for a path from outside: `unreadable` also when the file the open
// reached lies outside every one of `bases` (see PathGuard::openInside), so a
// link swapped in after the path was checked gives nothing.
NoteFileReadResult readInside(const QStringList& bases, const QString& path);
// As readInside, below folders already resolved, for a caller reading many files.
NoteFileReadResult readInside(const PathGuard::RealBases& bases, const QString& path);
// As read(), from a descriptor open for reading (PathGuard::openInside's),
// which is closed after; -1 stands for an open that failed, with errno set.
// For a caller that looks at the open file before it is read.
NoteFileReadResult readOpened(int descriptor);

// Why a read gave no text, in words for the user: the system's own for
// `unreadable`. Empty for a result that holds a note.
QString failureDescription(const NoteFileReadResult& result);

} // namespace NoteFileCodec
