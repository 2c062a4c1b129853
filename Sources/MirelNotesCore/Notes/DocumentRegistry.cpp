#include "DocumentRegistry.h"

#include "FileNode.h"
#include "PathRemap.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The file a local URL leads to: its real path, every link along it followed;
// for a file not (yet) there, the real path of its folder with its own name;
// the cleaned path when not even the folder exists.
QString realPath(const QUrl& url)
{
    const QFileInfo info(url.toLocalFile());
    const QString file = info.canonicalFilePath();
    if (!file.isEmpty())
        return file;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : folder + u'/' + info.fileName();
}

} // namespace

DocumentRegistry::DocumentRegistry(UndoHandle::Factory undoHandles)
    : m_undoHandles(std::move(undoHandles))
{
}

std::shared_ptr<UndoHandle> DocumentRegistry::makeUndoHandle() const
{
    return m_undoHandles ? m_undoHandles() : std::make_shared<UndoHandle>();
}

bool DocumentRegistry::isSameFile(const QUrl& first, const QUrl& second)
{
    if (first == second)
        return true;
    return first.isLocalFile() && second.isLocalFile() && realPath(first) == realPath(second);
}

std::shared_ptr<SharedDocument> DocumentRegistry::document(const QUrl& url)
{
    std::lock_guard guard(m_lock);
    const auto entry = m_cache.constFind(url);
    if (entry != m_cache.cend()) {
        if (std::shared_ptr<SharedDocument> live = entry->lock())
            return live;
        m_cache.erase(entry);
    }
    return url.isLocalFile() ? documentOfSameFile(url) : nullptr;
}

// Resolved at each look-up, not at registration: a link may be pointed
// elsewhere, and every atomic save replaces the file it leads to. The walk
// drops the dead entries it passes, so it only ever walks the live ones.
std::shared_ptr<SharedDocument> DocumentRegistry::documentOfSameFile(const QUrl& url)
{
    const QString file = realPath(url);
    for (auto entry = m_cache.begin(); entry != m_cache.end();) {
        std::shared_ptr<SharedDocument> live = entry->lock();
        if (!live) {
            entry = m_cache.erase(entry);
            continue;
        }
        if (entry.key().isLocalFile() && realPath(entry.key()) == file)
            return live;
        ++entry;
    }
    return nullptr;
}

void DocumentRegistry::registerDocument(const std::shared_ptr<SharedDocument>& document)
{
    {
        std::lock_guard guard(m_lock);
        m_cache.insert(document->url(), document);
    }
    emit documentRegistered(document);
}

QList<std::shared_ptr<SharedDocument>> DocumentRegistry::rekeyBeneath(const QUrl& from, const QUrl& to)
{
    QList<std::shared_ptr<SharedDocument>> moved;
    {
        std::lock_guard guard(m_lock);
        for (auto entry = m_cache.begin(); entry != m_cache.end();) {
            const std::optional<QUrl> target = PathRemap::moved(entry.key(), from, to);
            if (!target) {
                ++entry;
                continue;
            }
            if (std::shared_ptr<SharedDocument> live = entry->lock()) {
                live->m_url = *target;
                moved.append(std::move(live));
            }
            entry = m_cache.erase(entry);
        }
        // Entered only once every old entry is gone, so that a document moved
        // onto an address another one leaves is not taken out again.
        for (const std::shared_ptr<SharedDocument>& document : std::as_const(moved))
            m_cache.insert(document->url(), document);
    }
    // Announced once the lock is released, so that a holder may look documents
    // up from its signal handler. A view waiting at the new address for a
    // holder (the note preview window) learns of it as of a new one.
    for (const std::shared_ptr<SharedDocument>& document : std::as_const(moved)) {
        emit document->urlChanged(document->url());
        emit documentRegistered(document);
    }
    return moved;
}

void DocumentRegistry::forgetBeneath(const QUrl& item)
{
    std::lock_guard guard(m_lock);
    m_cache.removeIf([&item](const auto& entry) { return PathRemap::isAtOrBeneath(entry.key(), item); });
}

void DocumentRegistry::flushBeneath(const QUrl& item)
{
    QList<std::shared_ptr<SharedDocument>> live;
    {
        std::lock_guard guard(m_lock);
        const QUrl realItem = item.isLocalFile() ? fileUrl(realPath(item)) : item;
        for (auto entry = m_cache.cbegin(); entry != m_cache.cend(); ++entry) {
            std::shared_ptr<SharedDocument> document = entry->lock();
            if (!document)
                continue;
            if (PathRemap::isAtOrBeneath(entry.key(), item)
                || (entry.key().isLocalFile() && PathRemap::isAtOrBeneath(fileUrl(realPath(entry.key())), realItem)))
                live.append(std::move(document));
        }
    }
    // Outside the lock: a holder's flush may look documents up.
    for (const std::shared_ptr<SharedDocument>& document : std::as_const(live))
        document->requestFlush();
}
