#include "FolderWatcher.h"

#include "MirelNotesCore/Platform/DirectoryWatcher.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>

namespace {

// The folder a change happened in: the path itself when it is a folder, else
// its parent (a file, or a folder that went away).
QString folderOf(const QString& path)
{
    const QFileInfo info(path);
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    return QDir::cleanPath(folder);
}

} // namespace

FolderWatcher::FolderWatcher(QStringList paths, Callback callback, QObject* parent)
    : QObject(parent), m_paths(std::move(paths)), m_callback(std::move(callback))
{
}

FolderWatcher::~FolderWatcher()
{
    stop();
}

void FolderWatcher::start()
{
    stop();
    m_unwatchable.clear();
    for (const QString& path : std::as_const(m_paths)) {
        auto watcher = std::make_unique<DirectoryWatcher>(m_delay);
        const QString root = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        if (!watcher->startRecursive(root)) {
            m_unwatchable.append(root);
            continue;
        }
        connect(watcher.get(), &DirectoryWatcher::changed, this,
                [this, root](const QStringList& changed, bool everything) { report(root, changed, everything); });
        m_watchers.push_back(std::move(watcher));
    }
}

bool FolderWatcher::isWalking() const
{
    return std::any_of(m_watchers.cbegin(), m_watchers.cend(),
                       [](const std::unique_ptr<DirectoryWatcher>& watcher) { return watcher->isWalking(); });
}

void FolderWatcher::stop()
{
    m_watchers.clear();
}

void FolderWatcher::report(const QString& root, const QStringList& changed, bool everything)
{
    QStringList folders;
    if (everything)
        folders.append(root);
    for (const QString& path : changed)
        folders.append(folderOf(path));
    folders.removeDuplicates();
    // A later turn, so the owner never runs inside the watcher's own signal.
    QMetaObject::invokeMethod(
        this, [callback = m_callback, folders] { callback(folders); }, Qt::QueuedConnection);
}
