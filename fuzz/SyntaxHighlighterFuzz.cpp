// Tokenizes the input as code in every built-in language, YAML included, and
// stops on the first token that is out of order, overlaps another, leaves the
// text or splits a user-perceived character. The input also serves as a
// language name, which may be of any length or script.
#include "MirelNotesCore/Markdown/SyntaxHighlighter.h"

#include "../Tests/Core/Markdown/SyntaxTokenChecks.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString code = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)SyntaxHighlighter::definition(code);
    for (const char* name : {"swift", "python", "javascript", "typescript", "bash", "json", "html", "css",
                             "rust", "go", "sql", "yaml"}) {
        const auto language = SyntaxHighlighter::definition(QString::fromLatin1(name));
        const auto violation =
            SyntaxTokenChecks::firstViolation(SyntaxHighlighter::tokenize(code, *language), code);
        if (violation) {
            std::fprintf(stderr, "%s: %s\n", name, violation->c_str());
            std::abort();
        }
    }
    return 0;
}
