#include "NoteFileCodec.h"

#include "MirelNotesCore/Platform/PathGuard.h"

#include <QFile>
#include <QStringDecoder>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr char16_t byteOrderMark = u'\uFEFF';

NoteFileReadResult failed(NoteFileFailure failure, const QString& systemError = {})
{
    return {std::nullopt, failure, systemError};
}

// The failure for an open descriptor that is not a regular file, else none
// (and the file's size as it is now).
std::optional<NoteFileReadResult> refuseIfNotRegular(int descriptor, qint64& size)
{
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        return failed(NoteFileFailure::unreadable, qt_error_string(errno));
    if (!S_ISREG(status.st_mode))
        return failed(NoteFileFailure::notAFile);
    size = qint64(status.st_size);
    return std::nullopt;
}

// Reads to the end of the file; `size` is only the first guess, since the
// file may grow or shrink while it is read. Plain reads: a search opens
// thousands of notes, and a QFile around each costs more than the read.
std::optional<QByteArray> readToEnd(int descriptor, qint64 size, int& error)
{
    QByteArray bytes(qsizetype(size) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size())
            bytes.resize(bytes.size() * 2);
        const ssize_t count = ::read(descriptor, bytes.data() + filled, std::size_t(bytes.size() - filled));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            error = errno;
            return std::nullopt;
        }
        if (count == 0)
            break;
        filled += count;
    }
    bytes.truncate(filled);
    return bytes;
}

// True when the text has at least one line break and every one is CR LF. A lone
// CR is a line break too (old Mac files), so its presence keeps the text as read.
// Stops at the first other break, which is early in most LF notes.
bool allLineBreaksAreCrlf(QStringView text)
{
    qsizetype pairs = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n')
            return false;
        if (text[i] == u'\r') {
            if (i + 1 == text.size() || text[i + 1] != u'\n')
                return false;
            ++pairs;
            ++i;
        }
    }
    return pairs > 0;
}

// The mark (when asked for) and the text with CR LF for each LF, written in one
// pass into a string of the final size (QString::replace with a two-character
// text was ten times slower on a 1 MB note).
QString withCrlf(QStringView text, bool byteOrderMarkFirst)
{
    const qsizetype markSize = byteOrderMarkFirst ? 1 : 0;
    QString result(markSize + text.size() + text.count(u'\n'), Qt::Uninitialized);
    QChar* out = result.data();
    if (byteOrderMarkFirst)
        *out++ = byteOrderMark;
    for (const QChar c : text) {
        if (c == u'\n')
            *out++ = u'\r';
        *out++ = c;
    }
    return result;
}

// The bytes of an open descriptor (-1: the open failed, with errno set),
// which is closed after.
NoteFileBytes readDescriptor(int descriptor)
{
    if (descriptor < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return {{}, failed(NoteFileFailure::missing)};
        if (error == EXDEV)
            return {{}, failed(NoteFileFailure::unreadable, QStringLiteral("it leads out of its folder"))};
        return {{}, failed(NoteFileFailure::unreadable, qt_error_string(error))};
    }
    qint64 size = 0;
    if (const std::optional<NoteFileReadResult> refusal = refuseIfNotRegular(descriptor, size)) {
        ::close(descriptor);
        return {{}, *refusal};
    }
    int error = 0;
    std::optional<QByteArray> bytes = readToEnd(descriptor, size, error);
    ::close(descriptor);
    if (!bytes)
        return {{}, failed(NoteFileFailure::unreadable, qt_error_string(error))};
    return {std::move(bytes), {}};
}

} // namespace

namespace NoteFileCodec {

NoteFileReadResult decode(QByteArrayView bytes)
{
    // Stateless: a sequence cut at the end is an error, not a state kept for more
    // input. ConvertInitialBom: the mark stays in the text, so we know it was there.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return failed(NoteFileFailure::notUtf8);
    if (text.contains(QChar(u'\0')))
        return failed(NoteFileFailure::notText);

    NoteFileFormat format;
    if (text.startsWith(byteOrderMark)) {
        format.byteOrderMark = true;
        text.remove(0, 1);
    }
    if (allLineBreaksAreCrlf(text)) {
        format.crlfLineBreaks = true;
        text.remove(u'\r'); // every CR is the first half of a CR LF here
    }
    return {NoteFileText{text, format}, std::nullopt, {}};
}

QString fileText(const QString& text, NoteFileFormat format)
{
    if (format.crlfLineBreaks)
        return withCrlf(text, format.byteOrderMark);
    return format.byteOrderMark ? QChar(byteOrderMark) + text : text;
}

QByteArray encode(const QString& text, NoteFileFormat format)
{
    return fileText(text, format).toUtf8();
}

NoteFileBytes readBytes(const QString& path)
{
    // O_NONBLOCK: opening a pipe that took the note's place must not wait for a
    // writer. The type is checked on the open descriptor, so nothing can swap the
    // entry between the check and the read.
    return readDescriptor(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
}

NoteFileReadResult read(const QString& path)
{
    const NoteFileBytes read = readBytes(path);
    return read.bytes ? decode(*read.bytes) : read.failure;
}

NoteFileReadResult readInside(const QStringList& bases, const QString& path)
{
    return readInside(PathGuard::realBases(bases), path);
}

NoteFileReadResult readInside(const PathGuard::RealBases& bases, const QString& path)
{
    return readOpened(PathGuard::openInside(bases, path));
}

NoteFileReadResult readOpened(int descriptor)
{
    const NoteFileBytes read = readDescriptor(descriptor);
    return read.bytes ? decode(*read.bytes) : read.failure;
}

QString readFileText(const QString& path)
{
    const NoteFileReadResult result = read(path);
    return result.note ? fileText(result.note->text, result.note->format) : QString();
}

QString failureDescription(const NoteFileReadResult& result)
{
    if (!result.failure)
        return {};
    switch (*result.failure) {
    case NoteFileFailure::missing:
        return QStringLiteral("the file does not exist");
    case NoteFileFailure::notAFile:
        return QStringLiteral("it is not a regular file");
    case NoteFileFailure::unreadable:
        return result.systemError.isEmpty() ? QStringLiteral("it cannot be read") : result.systemError;
    case NoteFileFailure::notUtf8:
        return QStringLiteral("it is not UTF-8 text");
    case NoteFileFailure::notText:
        return QStringLiteral("it holds binary data, not text");
    }
    return {};
}

} // namespace NoteFileCodec
