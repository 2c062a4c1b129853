/*
 * Keeps one optional URL as the whole state of a drag: enter() moves that tab in the store, and
 * clear() announces the end.
 */
#include "TabDragController.h"

#include "MirelNotesCore/Notes/NoteStore.h"

TabDragController::TabDragController(NoteStore& store, QObject* parent)
    : QObject(parent)
    , m_store(store)
{
}

void TabDragController::start(const QUrl& url)
{
    m_draggingURL = url;
    emit draggingURLChanged(m_draggingURL);
}

bool TabDragController::enter(const QUrl& target)
{
    if (!m_draggingURL || *m_draggingURL == target)
        return false;
    const QList<QUrl> before = m_store.openTabs();
    // Copied: the store's signal reaches views while the move runs.
    const QUrl dragged = *m_draggingURL;
    m_store.tabs().moveTab(dragged, target);
    return m_store.openTabs() != before;
}

void TabDragController::clear()
{
    // A drop is followed by end() for the same drag, and the second call must not signal again.
    if (!m_draggingURL)
        return;
    m_draggingURL.reset();
    emit draggingURLChanged(m_draggingURL);
}
