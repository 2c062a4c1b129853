/*
 * Setters that store a value and then emit without comparing it to the old one. A directly
 * connected slot therefore reads the new value, and one that writes back unconditionally would
 * recurse.
 */
#include "SidebarState.h"

SidebarState::SidebarState(QObject* parent)
    : QObject(parent)
{
}

void SidebarState::setEditingURL(std::optional<QUrl> url)
{
    m_editingURL = std::move(url);
    emit editingChanged();
}

// Each field has its own emission, so listeners can see a half-updated edit between two setter
// calls.
void SidebarState::setEditingName(QString name)
{
    m_editingName = std::move(name);
    emit editingChanged();
}

void SidebarState::setEditingIsDirectory(bool isDirectory)
{
    m_editingIsDirectory = isDirectory;
    emit editingChanged();
}

void SidebarState::setPendingFolderParent(std::optional<QUrl> parent)
{
    m_pendingFolderParent = std::move(parent);
    emit editingChanged();
}

void SidebarState::setDropTarget(std::optional<FileDropTarget> target)
{
    m_dropTarget = std::move(target);
    emit dropTargetChanged();
}

void SidebarState::setPendingDrop(std::optional<PendingDrop> drop)
{
    m_pendingDrop = std::move(drop);
    emit pendingDropChanged();
}
