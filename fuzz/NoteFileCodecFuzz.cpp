// Any bytes reach the note file codec (a note file written by any program). A
// valid UTF-8 input without NUL bytes must decode and encode back to exactly the
// same bytes; any other input (binary data included) must be refused, never turned into a text that a save would write
// over the file. Validity is judged by the independent check below (RFC 3629:
// shortest forms only, no surrogates, nothing above U+10FFFF).
#include "MirelNotesCore/Notes/NoteFileCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// Length of the well-formed sequence at data[0], or 0 when it is ill-formed.
std::size_t sequenceLength(const std::uint8_t* data, std::size_t size)
{
    const std::uint8_t lead = data[0];
    std::size_t length = 0;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    else
        return 0;
    if (lead == 0xE0)
        low = 0xA0; // no overlong 3-byte form
    else if (lead == 0xED)
        high = 0x9F; // no surrogates
    else if (lead == 0xF0)
        low = 0x90; // no overlong 4-byte form
    else if (lead == 0xF4)
        high = 0x8F; // nothing above U+10FFFF
    if (size < length || data[1] < low || data[1] > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (data[i] < 0x80 || data[i] > 0xBF)
            return 0;
    }
    return length;
}

bool isUtf8(const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        const std::size_t length = sequenceLength(data, size);
        if (length == 0)
            return false;
        data += length;
        size -= length;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const NoteFileReadResult result = NoteFileCodec::decode(bytes);
    const bool isText = isUtf8(data, size) && (size == 0 || std::memchr(data, 0, size) == nullptr);
    require(result.note.has_value() == isText);
    require(result.note.has_value() != result.failure.has_value());
    if (!result.note)
        return 0;
    const NoteFileText& note = *result.note;
    require(NoteFileCodec::encode(note.text, note.format) == bytes);
    if (note.format.crlfLineBreaks)
        require(!note.text.contains(u'\r') && note.text.contains(u'\n'));
    return 0;
}
