// Feeds bytes as the "text/uri-list" of a drop on a sidebar folder, through
// Qt's own URL list, then the rules that pick what the drop moves: whatever
// comes in, only local files in the store's form remain, and never the
// destination folder or a folder that contains it.
#include "MirelNotes/Sidebar/DropSources.h"

#include "MirelNotesCore/Notes/FileNode.h"

#include <QDir>
#include <QMimeData>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// A vault that does not exist, so no link on this machine changes the answers.
const QString vaultPath = QStringLiteral("/mirel-fuzz-vault-absent");
const QString destinationPath = vaultPath + QStringLiteral("/Folder/Sub");

void fail(const char* what, const QUrl& url)
{
    std::fprintf(stderr, "%s: %s\n", what, url.toString().toUtf8().constData());
    std::abort();
}

void check(const QList<QUrl>& kept)
{
    for (const QUrl& url : kept) {
        if (!url.isLocalFile())
            fail("a URL that is no local file", url);
        const QString path = url.toLocalFile();
        if (url != fileUrl(path))
            fail("a URL not in the store's form", url);
        const QString cleaned = QDir::cleanPath(path);
        const QString prefix = cleaned.endsWith(u'/') ? cleaned : cleaned + u'/';
        if (cleaned == destinationPath || destinationPath.startsWith(prefix))
            fail("the destination or a folder above it", url);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QMimeData mime;
    mime.setData(QStringLiteral("text/uri-list"), QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QList<QUrl> dropped = DropSources::localFiles(mime.urls());
    const QUrl destination = fileUrl(destinationPath);
    check(DropSources::movableInto(DropSources::sources(dropped, {}), destination));
    // Dragged from a selection that also holds the vault and a note.
    QSet<QUrl> selection{fileUrl(vaultPath), fileUrl(vaultPath + QStringLiteral("/a.md"))};
    if (!dropped.isEmpty())
        selection.insert(dropped.first());
    check(DropSources::movableInto(DropSources::sources(dropped, selection), destination));
    if (const std::optional<QUrl> item = DropSources::reorderedItem(mime.urls()); item && !item->isLocalFile())
        fail("a reordered URL that is no local file", *item);
    return 0;
}
