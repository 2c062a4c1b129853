/*
 * Collects what the row types need for layout and painting into plain structs, one per call.
 * Nothing is cached, so a change in the stores or the view state reaches the screen with the next
 * repaint, which someone else has to ask for. The stores, the view state and the star bounces are
 * held by reference and must outlive this object.
 */
#include "SidebarRowInputs.h"

#include "MirelNotes/Ui/FolderGroups.h"
#include "RelativeDateText.h"
#include "StarBounces.h"

#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/GroupColor.h"
#include "MirelNotes/Ui/ImagePreviewPresenter.h"
#include "MirelNotesCore/Notes/FileKind.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Notes/TabAddress.h"

SidebarRowInputs::SidebarRowInputs(NoteStore& store, AppState& appState, AppPreferences& prefs,
                                   const SidebarRowState& state, const StarBounces& bounces)
    : m_store(store)
    , m_appState(appState)
    , m_prefs(prefs)
    , m_state(state)
    , m_bounces(bounces)
{
}

bool SidebarRowInputs::isHovered(const QUrl& url) const
{
    // With no row hovered the optional is empty, which equals no URL, so the answer is false for
    // every row.
    return m_state.hoveredURL == url;
}

RowPart SidebarRowInputs::hoveredPart(const QUrl& url) const
{
    return isHovered(url) ? m_state.hoveredPart : RowPart::none;
}

bool SidebarRowInputs::isEditing(const QUrl& url) const
{
    return m_state.rename && m_state.rename->url == url;
}

bool SidebarRowInputs::isImage(const QUrl& url)
{
    return FileKinds::kindOf(url.fileName()) == FileKind::image;
}

bool SidebarRowInputs::canInsert() const
{
    const std::optional<QUrl>& selected = m_store.selectedURL();
    return !m_appState.readOnly() && selected && !TabAddress::isPluginTab(*selected);
}

bool SidebarRowInputs::canPreview()
{
    return ImagePreviewPresenter::installed() != nullptr;
}

FolderRow::Inputs SidebarRowInputs::folder(const TreeItem& item) const
{
    const QUrl& url = item.node.url;
    FolderRow::Inputs inputs;
    inputs.name = item.node.name;
    inputs.depth = item.depth;
    inputs.expanded = m_store.expandedFolders().contains(url);
    inputs.isSelected = m_state.highlightedURLs.contains(url);
    // Kind and URL must both match, so a target of another kind at the same URL does not light the
    // folder up.
    inputs.isDropTarget = m_state.dropTarget == FileDropTarget{FileDropTarget::Kind::folder, url};
    inputs.isEditing = isEditing(url);
    inputs.isPending = isPendingFolder(url);
    inputs.hovering = isHovered(url);
    // A folder assigned to two groups gets two colours, in the order `assignedGroups` lists them.
    for (qint64 group : assignedGroups(m_prefs, url.path()))
        inputs.groupColors.append(groupColor(workspaceColorIndex(m_prefs, group)));
    return inputs;
}

FileRow::Inputs SidebarRowInputs::file(const TreeItem& item) const
{
    const QUrl& url = item.node.url;
    FileRow::Inputs inputs;
    inputs.name = item.node.name;
    inputs.depth = item.depth;
    inputs.isImage = isImage(url);
    inputs.isSelected = m_state.highlightedURLs.contains(url);
    inputs.hovering = isHovered(url);
    inputs.hoveredPart = hoveredPart(url);
    // There is a single drop target, so at most one of these two flags is set for a row.
    inputs.insertBefore = m_state.dropTarget == FileDropTarget{FileDropTarget::Kind::insertBefore, url};
    inputs.insertAfter = m_state.dropTarget == FileDropTarget{FileDropTarget::Kind::insertAfter, url};
    inputs.isEditing = isEditing(url);
    // Images leave the preview and the date at their defaults, whatever the two settings say.
    if (!inputs.isImage && m_store.showPreviews())
        inputs.preview = m_store.preview(url);
    // The clock is read on each call, so a plain repaint is enough to bring the relative date up
    // to date.
    if (!inputs.isImage && m_store.showDates())
        inputs.date = relativeDateText(item.node.modifiedAt, m_now());
    inputs.starred = m_store.stars().isStarred(url);
    inputs.starScale = m_bounces.scale(url);
    inputs.canPreview = canPreview();
    inputs.canInsert = canInsert();
    return inputs;
}

StarredRow::Inputs SidebarRowInputs::starred(const SidebarRow& row) const
{
    const QUrl& url = row.url();
    StarredRow::Inputs inputs;
    inputs.name = row.item.node.name;
    inputs.relativePath = m_store.relativePath(url);
    inputs.isSelected = m_state.highlightedURLs.contains(url);
    inputs.hovering = isHovered(url);
    inputs.hoveredPart = hoveredPart(url);
    // The colour was fixed when the row was built, while `starred` below is read live. A note that
    // has just lost its star can thus still have a row, drawn unstarred, until the rows are set
    // again.
    inputs.starColor = row.starColor;
    inputs.starred = m_store.stars().isStarred(url);
    inputs.starScale = m_bounces.scale(url);
    return inputs;
}
