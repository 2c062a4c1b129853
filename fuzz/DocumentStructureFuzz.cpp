// Scans arbitrary text and checks the structure's invariants: line starts,
// lookups, sorted regions, heading offsets, section ends and the heading tree.
// Input that begins with the bytes FF FE is read as UTF-16, so unpaired
// surrogates reach the scan too.
#include "../Tests/Core/Markdown/BlockChecks.h"

#include "MirelNotesCore/Markdown/DocumentStructure.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString input = BlockChecks::decodeFuzzInput(data, size);
    const DocumentStructure structure = DocumentStructure::scan(input);
    if (auto broken = BlockChecks::findStructureBreak(structure, input)) {
        std::fprintf(stderr, "%s\ninput: %s\n", qPrintable(*broken), qPrintable(input.left(200)));
        std::abort();
    }
    return 0;
}
