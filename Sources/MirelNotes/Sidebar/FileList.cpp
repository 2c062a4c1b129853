#include "FileList.h"

#include "DotPickerPopover.h"
#include "FileListContext.h"
#include "SidebarEditing.h"
#include "SidebarMenus.h"
#include "SidebarRowInputs.h"
#include "SidebarSelection.h"
#include "SidebarState.h"

#include "MirelNotes/Ui/AppState.h"
#include "MirelNotesCore/Notes/NoteStore.h"

#include <QMenu>

FileList::FileList(FileListContext& context, QWidget* parent)
    : SidebarRowList(context.store, context.appState, context.prefs, parent)
    , m_context(context)
{
    // The rows draw on the sidebar's own tint.
    viewport()->setAutoFillBackground(false);
    setDropHandler(context.dropHandler);
    connect(this, &SidebarRowList::rowClicked, this, &FileList::clicked);
    connect(this, &SidebarRowList::rowDoubleClicked, this, [this](const QUrl& url) { doubleClicked(url); });
    connect(this, &SidebarRowList::rowMenuRequested, this, &FileList::showMenu);
    connect(this, &SidebarRowList::chevronClicked, this,
            [this](const QUrl& folder) { m_context.navigation.toggleFolder(folder); });
    connect(this, &SidebarRowList::groupPickerRequested, this, &FileList::showPicker);
    connect(this, &SidebarRowList::renameTextEdited, this, &FileList::nameEdited);
    connect(this, &SidebarRowList::renameCommitted, this, [this] {
        if (m_context.editing)
            m_context.editing->commitRename();
    });
    connect(this, &SidebarRowList::renameCancelled, this, [this] {
        if (m_context.editing)
            m_context.editing->clearEditing();
    });
}

FileList::~FileList() = default;

void FileList::setItems(const QList<TreeItem>& items)
{
    QList<SidebarRow> rows;
    rows.reserve(items.size());
    for (const TreeItem& item : items)
        rows.append(item.node.isDirectory ? SidebarRow::folder(item) : SidebarRow::file(item));
    setRows(std::move(rows));
    syncState();
}

void FileList::setStarredNodes(const QList<FileNode>& nodes, std::optional<QColor> starColor)
{
    QList<SidebarRow> rows;
    rows.reserve(nodes.size());
    for (const FileNode& node : nodes)
        rows.append(SidebarRow::starred(node, starColor));
    setRows(std::move(rows));
    syncState();
}

void FileList::syncState()
{
    setHighlightedURLs(
        SidebarSelection::highlightedURLs(m_context.appState.selectedURLs(), m_context.store.selectedURL()));
    setDropTarget(m_context.state.dropTarget());
    syncRename();
}

// Only a folder or note row carries the field; a starred row never does.
void FileList::syncRename()
{
    const std::optional<QUrl>& url = m_context.state.editingURL();
    const SidebarRow* row = url ? rowFor(*url) : nullptr;
    if (!row || row->kind == SidebarRow::Kind::starred || !m_context.editing) {
        setRename(std::nullopt);
        return;
    }
    setRename(RenameState{*url, m_context.state.editingName(), m_context.editing->isEditingNameValid()});
}

void FileList::clicked(const QUrl& url, Qt::KeyboardModifiers modifiers)
{
    const SidebarRow* row = rowFor(url);
    if (!row || isPendingFolder(url))
        return;
    if (row->kind == SidebarRow::Kind::folder)
        m_context.navigation.toggleFolder(url);
    else if (row->kind == SidebarRow::Kind::starred || !SidebarRowInputs::isImage(url))
        m_context.navigation.handleFileClick(url, modifiers);
}

void FileList::doubleClicked(const QUrl& url)
{
    const SidebarRow* row = rowFor(url);
    if (!row || isPendingFolder(url) || !m_context.editing || m_context.state.editingURL() == url)
        return;
    m_context.editing->startEditing(row->item.node);
}

void FileList::showMenu(const QUrl& url, const QPoint& globalPosition)
{
    const SidebarRow* row = rowFor(url);
    if (!row)
        return;
    m_menu = row->kind == SidebarRow::Kind::folder ? m_context.menus.folderMenu(row->item.node, this)
                                                   : m_context.menus.fileMenu(row->item.node, this);
    m_menu->popup(globalPosition);
}

void FileList::showPicker(const QString& folderPath, const QRect& anchor)
{
    if (m_picker)
        m_picker->close();
    m_picker = new DotPickerPopover(m_context.prefs, m_context.treeActions, folderPath, this);
    m_picker->popUp(anchor, Qt::BottomEdge);
}

// Each keystroke is checked at once, so Return right after it sees its verdict.
void FileList::nameEdited(const QString& text)
{
    m_context.state.setEditingName(text);
    syncRename();
}
