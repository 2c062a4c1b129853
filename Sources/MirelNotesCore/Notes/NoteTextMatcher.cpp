#include "NoteTextMatcher.h"

#include "NoteFileCodec.h"

#include "MirelNotesCore/Markdown/TextCase.h"


namespace {

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

bool isAsciiWithoutLineBreaks(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80 || c == u'\n' || c == u'\r')
            return false;
    }
    return true;
}

// One pass over the bytes for the lead byte of any of the sequences, which
// all start outside ASCII: most notes are ASCII and finish at once.
bool holdsAnyOf(QByteArrayView bytes, const QList<QByteArray>& sequences)
{
    std::array<bool, 256> leads{};
    for (const QByteArray& sequence : sequences)
        leads[uchar(sequence[0])] = true;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (!leads[uchar(bytes[i])])
            continue;
        for (const QByteArray& sequence : sequences) {
            if (bytes.sliced(i).startsWith(sequence))
                return true;
        }
    }
    return false;
}

} // namespace

NoteTextMatcher::NoteTextMatcher(const QString& query)
    : foldedQuery(TextCase::folded(query))
{
    // A line break is left out: the decoded text of a CR LF file holds LF alone.
    if (!isAsciiWithoutLineBreaks(foldedQuery) || foldedQuery.isEmpty())
        return;
    asciiQuery = foldedQuery.toLatin1();
    const qsizetype length = asciiQuery.size();
    skip.fill(length);
    for (qsizetype i = 0; i + 1 < length; ++i) {
        const char c = asciiQuery[i];
        skip[uchar(c)] = length - 1 - i;
        if (c >= 'a' && c <= 'z')
            skip[uchar(c - ('a' - 'A'))] = length - 1 - i;
    }
}

const QList<QByteArray>& NoteTextMatcher::asciiFoldingCharacters()
{
    // U+0130 (lower case "i" and a combining dot), U+037E (";"), U+1FEF ("`"),
    // U+212A ("k"); a test checks every code point against this list.
    static const QList<QByteArray> characters{"\xC4\xB0", "\xCD\xBE", "\xE1\xBF\xAF", "\xE2\x84\xAA"};
    return characters;
}

bool NoteTextMatcher::matchesName(const QString& name) const
{
    return matchesText(name);
}

bool NoteTextMatcher::matchesText(const QString& text) const
{
    return TextCase::folded(text).contains(foldedQuery);
}

bool NoteTextMatcher::matchesFile(const QString& path) const
{
    const NoteFileBytes read = NoteFileCodec::readBytes(path);
    if (!read.bytes)
        return false;
    const ByteVerdict verdict = checkBytes(*read.bytes);
    if (verdict != ByteVerdict::undecided)
        return verdict == ByteVerdict::present;
    const NoteFileReadResult decoded = NoteFileCodec::decode(*read.bytes);
    return decoded.note && matchesText(decoded.note->text);
}

NoteTextMatcher::ByteVerdict NoteTextMatcher::checkBytes(QByteArrayView bytes) const
{
    if (asciiQuery.isEmpty())
        return ByteVerdict::undecided;
    const AsciiFind found = findAsciiQuery(bytes);
    if (found == AsciiFind::settled)
        return bytes.isValidUtf8() ? ByteVerdict::present : ByteVerdict::absent;
    if (found == AsciiFind::beforeNonAscii || holdsAnyOf(bytes, asciiFoldingCharacters()))
        return ByteVerdict::undecided;
    return ByteVerdict::absent;
}

// Horspool's search, comparing each byte lower-cased; it goes on past a match
// that a byte outside ASCII follows, which may combine with the match's end.
NoteTextMatcher::AsciiFind NoteTextMatcher::findAsciiQuery(QByteArrayView bytes) const
{
    const qsizetype length = asciiQuery.size();
    const char* text = bytes.data();
    const char* query = asciiQuery.constData();
    AsciiFind found = AsciiFind::none;
    for (qsizetype position = 0; position + length <= bytes.size();) {
        qsizetype i = length - 1;
        while (i >= 0 && lowerAscii(text[position + i]) == query[i])
            --i;
        if (i < 0) {
            const qsizetype end = position + length;
            if (end == bytes.size() || uchar(text[end]) < 0x80)
                return AsciiFind::settled;
            found = AsciiFind::beforeNonAscii;
        }
        position += skip[uchar(text[position + length - 1])];
    }
    return found;
}
