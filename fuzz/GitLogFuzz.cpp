// Feeds arbitrary bytes, as git's output would arrive, to the log parsers.
#include "MirelNotesCore/History/GitLogParser.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const GitLogParser::ParsedLog parsed = GitLogParser::parseNameOnlyLog(text, QStringLiteral("workspaces/fuzz"));
    qsizetype listed = 0;
    for (auto it = parsed.revisions.cbegin(); it != parsed.revisions.cend(); ++it) {
        for (const NoteRevision& revision : it.value()) {
            // Each revision must be filed under the key it carries itself.
            if (revision.fileKey != it.key())
                std::abort();
        }
        listed += it.value().size();
    }
    // The parser's own counter must equal the sum over all keys, so a revision lost or filed twice
    // without being counted shows up.
    if (listed != parsed.fileRevisions)
        std::abort();
    // The results of these two calls are dropped; they only have to survive any text.
    GitLogParser::parseCommitFields(text.trimmed());
    GitLogParser::unquotePath(text);
    return 0;
}
