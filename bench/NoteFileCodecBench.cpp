// Loading and saving a note's text through the codec (strict decode, line-break
// check and conversion, encode) at 10 KB, 100 KB and 1 MB, for an LF note and a
// CRLF note with a byte order mark. QString::fromUtf8 + toUtf8 on the same bytes
// runs beside it as the floor: the lenient conversion the codec must not use.
#include "MirelNotesCore/Notes/NoteFileCodec.h"

#include <benchmark/benchmark.h>

namespace {

// Markdown with some non-ASCII text, about `size` bytes.
QByteArray note(qsizetype size, bool windowsFile)
{
    const QByteArray lineBreak = windowsFile ? "\r\n" : "\n";
    QByteArray bytes = windowsFile ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    bytes.reserve(size + 200);
    for (int line = 0; bytes.size() < size; ++line) {
        switch (line % 4) {
        case 0:
            bytes += "## Section " + QByteArray::number(line) + lineBreak;
            break;
        case 1:
            bytes += "- [ ] A task with **bold** text and a [link](https://example.org/" + QByteArray::number(line)
                + ")" + lineBreak;
            break;
        case 2:
            bytes += "Caf\xC3\xA9 na\xC3\xAFve \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80 and plain words after them"
                + lineBreak;
            break;
        default:
            bytes += lineBreak;
            break;
        }
    }
    return bytes;
}

void decodeAndEncode(benchmark::State& state)
{
    const QByteArray bytes = note(state.range(0), state.range(1) != 0);
    for (auto _ : state) {
        const NoteFileReadResult result = NoteFileCodec::decode(bytes);
        QByteArray written = NoteFileCodec::encode(result.note->text, result.note->format);
        benchmark::DoNotOptimize(written);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void lenientFloor(benchmark::State& state)
{
    const QByteArray bytes = note(state.range(0), state.range(1) != 0);
    for (auto _ : state) {
        QByteArray written = QString::fromUtf8(bytes).toUtf8();
        benchmark::DoNotOptimize(written);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({"bytes", "crlfBom"});
    for (const int size : {10 * 1024, 100 * 1024, 1024 * 1024}) {
        benchmark->Args({size, 0});
        benchmark->Args({size, 1});
    }
}

} // namespace

BENCHMARK(decodeAndEncode)->Apply(sizes);
BENCHMARK(lenientFloor)->Apply(sizes);
