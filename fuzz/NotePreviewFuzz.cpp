// The preview reads the first bytes of any file in the vault. Whatever they
// are, extraction ends, and a preview it gives is one line of at most 80
// characters without surrounding spaces or tabs that is no heading. Bytes
// that fill the read limit may end in a cut character and still give one.
#include "MirelNotesCore/Markdown/TextClusters.h"
#include "MirelNotesCore/Notes/NotePreviews.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

void checkPreview(const QString& preview)
{
    if (preview.isEmpty())
        return;
    const TextClusters clusters(preview);
    require(clusters.count(TextRange{0, clusters.size()}) <= NotePreviews::maxLength);
    require(!preview.contains(u'\n'));
    require(!clusters.isChar(0, u'#'));
    require(clusters.trimmed(TextRange{0, clusters.size()}).start == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const std::optional<QString> preview = NotePreviews::extract(bytes))
        checkPreview(*preview);
    // As the reader sees a long note: its first bytes only.
    if (const std::optional<QString> preview = NotePreviews::extract(bytes.first(std::min<qsizetype>(bytes.size(), NotePreviews::readLimit))))
        checkPreview(*preview);
    return 0;
}
