/*
 * Translates Qt's drag events into DropTracker calls and carries out the steps it returns. Each
 * event becomes a tracked row plus the current input; apply then updates the drop highlight and
 * the folder timer, and an accepted drop goes on to perform. That method queues either handleDrop
 * or handleFileReorder, which filter the addresses before anything reaches the store or the
 * pending drop.
 */
#include "SidebarDrops.h"

#include "DropSources.h"
#include "FileListContext.h"
#include "FileListRules.h"
#include "SidebarState.h"

#include "MirelNotes/Ui/AppState.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUuid>

namespace {

QList<TreeItem> treeItems(const QList<SidebarRow>& rows)
{
    QList<TreeItem> items;
    items.reserve(rows.size());
    for (const SidebarRow& row : rows)
        items.append(row.item);
    return items;
}

} // namespace

SidebarDrops::SidebarDrops(FileListContext& context, QObject* parent)
    : QObject(parent)
    , m_context(context)
{
    // Single shot, so one wait opens a folder at most once; another wait needs a new schedule
    // step.
    m_expandTimer.setSingleShot(true);
    m_expandTimer.setInterval(expandDelayMs);
    connect(&m_expandTimer, &QTimer::timeout, this, &SidebarDrops::expand);
}

DropTracker::Row SidebarDrops::trackedRow(const SidebarRow& row, const QRect& rowRect, const QDropEvent& event) const
{
    DropTracker::Row tracked;
    tracked.kind = row.kind;
    tracked.url = row.url();
    // The tracker gets the height within the row: a pointer at 130 over a row whose top is 120
    // gives 10.
    tracked.y = int(event.position().y()) - rowRect.top();
    tracked.folderOpen = m_context.store.expandedFolders().contains(row.url());
    return tracked;
}

// The modifiers come with each event, so a key pressed or let go during the
// drag counts from the next move and at the drop itself.
DropTracker::Input SidebarDrops::input(const QDropEvent& event) const
{
    // Reordering depends on the sort mode, so the mode is read for each event along with the
    // modifiers.
    return {event.modifiers(), m_context.prefs.fileSortMode() == FileSortMode::manual};
}

Qt::DropAction SidebarDrops::dragOver(const SidebarRow& row, const QRect& rowRect, const QDropEvent& event)
{
    const DropTracker::Step step = m_tracker.over(trackedRow(row, rowRect, event), input(event));
    apply(step);
    return step.action;
}

void SidebarDrops::dragLeft(const QUrl& row)
{
    apply(m_tracker.leave(row));
}

Qt::DropAction SidebarDrops::drop(const SidebarRow& row, const QRect& rowRect, const QDropEvent& event,
                                  const QList<SidebarRow>& rows)
{
    DropTracker::Row tracked = trackedRow(row, rowRect, event);
    // The next sibling is looked up only at the drop, where the full row list is available, and
    // only for file rows.
    if (row.kind == SidebarRow::Kind::file)
        tracked.nextSibling = FileListRules::nextSiblingURL(treeItems(rows), row.url());
    const DropTracker::Step step = m_tracker.drop(tracked, input(event));
    apply(step);
    // The step has already been applied, so the highlight and the timer are settled before the
    // work is queued.
    if (step.accepted)
        perform(step.perform, event.mimeData()->urls());
    return step.action;
}

void SidebarDrops::apply(const DropTracker::Step& step)
{
    // Drag moves arrive in quick succession; the state is written only when the target really
    // differs.
    if (m_context.state.dropTarget() != step.dropTarget)
        m_context.state.setDropTarget(step.dropTarget);
    // Any other value of `expand` leaves a running wait untouched, so moving about within one
    // folder need not restart it.
    if (step.expand == DropTracker::Expand::cancel) {
        m_expandTimer.stop();
        m_expandFolder.reset();
    } else if (step.expand == DropTracker::Expand::schedule) {
        m_expandFolder = step.expandFolder;
        // Starting a running timer restarts it, so a newly scheduled folder gets the full delay.
        m_expandTimer.start();
    }
}

// The work waits for the drop event to return (see the class comment); the
// URLs are taken now, while the drag's data still exists.
void SidebarDrops::perform(const DropTracker::Perform& perform, const QList<QUrl>& urls)
{
    // With `this` as the context object, Qt drops the queued call if the handler is destroyed
    // first. The captures are copies because the references end with the drop event.
    QMetaObject::invokeMethod(
        this,
        [this, perform, urls] {
            if (perform.kind == DropTracker::Perform::Kind::intoFolder)
                handleDrop(urls, perform.folder, perform.copy);
            else if (perform.kind == DropTracker::Perform::Kind::reorder)
                handleFileReorder(urls, perform.before, perform.folder);
        },
        Qt::QueuedConnection);
}

void SidebarDrops::handleDrop(const QList<QUrl>& urls, const QUrl& folder, bool copy)
{
    const QList<QUrl> dropped = DropSources::localFiles(urls);
    if (dropped.isEmpty())
        return;
    const QUrl destination = fileUrl(folder.toLocalFile());
    // The drop is first widened or narrowed against the current selection, then reduced to what
    // can move into the destination; if nothing remains, neither a copy nor a question follows.
    const QList<QUrl> sources =
        DropSources::movableInto(DropSources::sources(dropped, m_context.appState.selectedURLs()), destination);
    if (sources.isEmpty())
        return;
    // A copy runs at once, whereas a move is only recorded for confirmation. The fresh id makes
    // two drops of the same files into the same folder compare as different.
    if (copy)
        m_context.store.operations().moveItems(sources, destination, true);
    else
        m_context.state.setPendingDrop(PendingDrop{QUuid::createUuid(), sources, destination, false});
}

void SidebarDrops::handleFileReorder(const QList<QUrl>& urls, const std::optional<QUrl>& before, const QUrl& folder)
{
    const std::optional<QUrl> item = DropSources::reorderedItem(urls);
    // The reorder is confined to one folder: a note from elsewhere, or a drop that yields no
    // single item, changes nothing.
    if (!item || !DropSources::isInFolder(*item, folder))
        return;
    m_context.store.reorderItem(*item, before, fileUrl(folder.toLocalFile()));
}

// Opens the folder as a click would, unless it was opened meanwhile: a toggle
// would close it again.
void SidebarDrops::expand()
{
    // Taking the folder out also clears the member, so expandingFolder reports none once the wait
    // is over, even if the folder turns out to be open already.
    const std::optional<QUrl> folder = std::exchange(m_expandFolder, std::nullopt);
    if (folder && !m_context.store.expandedFolders().contains(*folder))
        m_context.navigation.toggleFolder(*folder);
}
