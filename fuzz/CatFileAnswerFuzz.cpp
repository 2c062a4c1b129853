// Feeds arbitrary bytes, as "git cat-file --batch" output would arrive, through
// the reader's header and body handling: a line, its header, then the body.
#include "MirelNotesCore/History/CatFileProtocol.h"
#include "MirelNotesCore/History/StrictUtf8.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Treats the input as a run of answers to one fixed request, each taken off the front of a shared
// buffer, until no line comes, a header is not strict UTF-8 or a body is incomplete; a negative
// size or a wrong byte count aborts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using CatFileProtocol::Header;
    QByteArray buffer(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString request = QStringLiteral("0123456789abcdef0123456789abcdef01234567:Notes/plan b.md");
    while (std::optional<QByteArray> line = CatFileProtocol::takeLine(buffer)) {
        const std::optional<QString> header = decodeStrictUtf8(*line);
        if (!header)
            return 0;
        const Header parsed = CatFileProtocol::parseHeader(*header, request);
        // Other kinds carry no body to skip, so the next line is read as a header.
        if (parsed.kind != Header::Kind::object)
            continue;
        if (parsed.size < 0)
            std::abort();
        const qsizetype before = buffer.size();
        // The extra byte is the newline git writes after a body: size 5 takes 6 bytes, leaving the
        // buffer at the next header.
        const std::optional<QByteArray> body = CatFileProtocol::takeBytes(buffer, parsed.size + 1);
        if (!body)
            return 0;
        if (body->size() != parsed.size + 1 || buffer.size() != before - body->size())
            std::abort();
        decodeStrictUtf8(QByteArrayView(*body).first(parsed.size));
    }
    return 0;
}
