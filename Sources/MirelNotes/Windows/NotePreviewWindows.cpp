/*
 * Keeps one controller per note in a table keyed by the note's local path; showing a note already
 * there only raises its window. Moves enter a controller under its new key, and the destructor
 * deletes those still listed.
 */
#include "NotePreviewWindows.h"

#include "MirelNotesCore/Notes/FileNode.h"
#include "MirelNotesCore/Platform/AppLogger.h"

namespace {

QUrl previewWindowKey(const QUrl& url)
{
    // Rebuilt from the local path, so that URLs which differ outside it, such as by a fragment,
    // meet in one entry.
    return fileUrl(url.toLocalFile());
}

} // namespace

NotePreviewWindows::~NotePreviewWindows()
{
    const QList<NotePreviewWindowController*> controllers = m_windows.values();
    // Emptied first, so that a controller looked up while the others are deleted is no longer
    // found.
    m_windows.clear();
    qDeleteAll(controllers);
}

NotePreviewWindowController* NotePreviewWindows::show(const QUrl& url, qint64 groupIndex,
                                                      const NotePreviewWindowController::Stores& stores)
{
    if (!url.isLocalFile() || url.toLocalFile().isEmpty()) {
        AppLogger::log(QStringLiteral("Note preview refused a URL that is not a local file: ") + url.toString(),
                       QStringLiteral("preview"), LogEntry::Level::warning);
        return nullptr;
    }
    if (NotePreviewWindowController* open = find(url)) {
        open->bringToFront();
        return open;
    }
    auto* controller = new NotePreviewWindowController(previewWindowKey(url), groupIndex, stores, *this);
    m_windows.insert(controller->url(), controller);
    controller->bringToFront();
    return controller;
}

NotePreviewWindowController* NotePreviewWindows::find(const QUrl& url) const
{
    if (!url.isLocalFile())
        return nullptr;
    return m_windows.value(previewWindowKey(url), nullptr);
}

void NotePreviewWindows::remove(const QUrl& url, const NotePreviewWindowController* controller)
{
    // An entry that now belongs to another controller stays.
    if (m_windows.value(url) == controller)
        m_windows.remove(url);
}

void NotePreviewWindows::move(const QUrl& from, const QUrl& to, NotePreviewWindowController* controller)
{
    remove(from, controller);
    m_windows.insert(previewWindowKey(to), controller);
}
