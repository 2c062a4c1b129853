#include "NotePreviews.h"

#include "NoteFileCodec.h"
#include "PathRemap.h"
#include "RegularFileBytes.h"

#include "MirelNotesCore/Markdown/TextClusters.h"

namespace {

// The length of the UTF-8 sequence a lead byte opens; 0 for a continuation
// byte, 1 for ASCII and for bytes that open nothing (those stay invalid).
int sequenceLength(unsigned char byte)
{
    if ((byte & 0xC0) == 0x80)
        return 0;
    if ((byte & 0xE0) == 0xC0)
        return 2;
    if ((byte & 0xF0) == 0xE0)
        return 3;
    if ((byte & 0xF8) == 0xF0)
        return 4;
    return 1;
}

// The bytes without a sequence that the end cuts short (at most 3 bytes).
QByteArrayView withoutCutSequence(QByteArrayView bytes)
{
    for (qsizetype back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const int length = sequenceLength(static_cast<unsigned char>(bytes[bytes.size() - back]));
        if (length == 0)
            continue;
        return length > back ? bytes.first(bytes.size() - back) : bytes;
    }
    return bytes;
}

// The first `maxLength` user-perceived characters of the line's content
// without surrounding spaces and tabs; none when the line does not qualify.
std::optional<QString> previewLine(const QString& line)
{
    const TextClusters clusters(line);
    const TextRange content = clusters.trimmed(TextRange{0, clusters.size()});
    // By whole characters: "#" with a combining mark on it is text, not a heading.
    if (content.isEmpty() || clusters.isChar(content.start, u'#')
        || clusters.startsWith(content.start, u"---", content.end))
        return std::nullopt;
    const qsizetype end = clusters.advance(content.start, NotePreviews::maxLength, content.end);
    return clusters.string(TextRange{content.start, end});
}

} // namespace

std::optional<QString> NotePreviews::extract(QByteArrayView head)
{
    const QByteArrayView bytes = head.size() >= readLimit ? withoutCutSequence(head) : head;
    // The note codec's strict decoder: a note whose breaks are all CR LF reads
    // with LF breaks, so its lines split like any other note's.
    const NoteFileReadResult decoded = NoteFileCodec::decode(bytes);
    if (!decoded.note)
        return std::nullopt;
    const QStringList lines = decoded.note->text.split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        if (std::optional<QString> preview = previewLine(line))
            return preview;
    }
    return QString();
}

QString NotePreviews::preview(const QUrl& note)
{
    if (const auto cached = m_cache.constFind(note); cached != m_cache.cend())
        return *cached;
    const std::optional<QByteArray> head = RegularFileBytes::read(note.toLocalFile(), readLimit);
    const std::optional<QString> preview = head ? extract(*head) : std::nullopt;
    if (!preview)
        return QString();
    m_cache.insert(note, *preview);
    return *preview;
}

void NotePreviews::forget(const QUrl& note)
{
    m_cache.remove(note);
}

void NotePreviews::forgetAtOrBeneath(const QUrl& item)
{
    m_cache.removeIf([&item](const auto& entry) { return PathRemap::isAtOrBeneath(entry.key(), item); });
}

void NotePreviews::clear()
{
    m_cache.clear();
}
