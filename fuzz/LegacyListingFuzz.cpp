// Feeds arbitrary bytes, as "ls-files -z" of an old history repository would
// print them, to the grouping by workspace, and every piece to the slug gate.
#include "MirelNotesCore/History/HistoryLayout.h"
#include "MirelNotesCore/History/MonorepoMigration.h"

#include <QSet>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Checks one direction only: an accepted slug must be a single plain path component, but a refusal
// of a good slug goes unnoticed here.
void checkSlugGate(const QString& slug)
{
    if (!HistoryLayout::isAcceptableSlug(slug))
        return;
    if (slug.isEmpty() || slug == QLatin1String(".") || slug == QLatin1String("..") || slug.contains(QLatin1Char('/'))
        || slug.contains(QChar(0)))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const LegacyListing listing = LegacyListing::parse(bytes);
    QSet<QString> slugs;
    qsizetype grouped = 0;
    for (const LegacyListing::Workspace& workspace : listing.workspaces) {
        // A slug seen twice would mean one workspace was split into two groups.
        if (!HistoryLayout::isAcceptableSlug(workspace.slug) || slugs.contains(workspace.slug)
            || workspace.paths.isEmpty())
            std::abort();
        slugs.insert(workspace.slug);
        // The closing slash matters: for the slug "a", the path "workspaces/ab/x" must not count
        // as its own.
        const QString prefix = QStringLiteral("workspaces/") + workspace.slug + QLatin1Char('/');
        for (const QString& path : workspace.paths) {
            if (!path.startsWith(prefix))
                std::abort();
        }
        grouped += workspace.paths.size();
    }
    // n NUL bytes cut the input into n + 1 pieces, so two NULs allow at most three entries. More
    // would mean that a piece was counted twice.
    if (grouped + listing.refused.size() + listing.skipped > bytes.count('\0') + 1)
        std::abort();
    for (const QByteArray& piece : bytes.toByteArray().split('\0'))
        checkSlugGate(QString::fromUtf8(piece));
    // The pieces above cannot contain a NUL; the whole input can, which puts the gate's handling
    // of it to the test.
    checkSlugGate(QString::fromUtf8(bytes));
    return 0;
}
