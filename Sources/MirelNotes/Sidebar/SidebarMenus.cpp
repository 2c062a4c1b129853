/*
 * Builds the sidebar's popup menus and runs what their items do. Each builder reads the stores
 * once to choose labels and symbols, then gives every item a lambda that captures `this` and
 * copies of the URL, node or group it needs, so an open menu does not depend on the row it was
 * opened for. The caller owns the menu, but its actions call back into this object, which
 * therefore has to outlive them. Items that start an edit look at `m_editing` when triggered, not
 * when built.
 */
#include "SidebarMenus.h"

#include "FileTreeActions.h"
#include "MirelNotes/Ui/FolderGroups.h"
#include "SidebarDeleteFlow.h"
#include "SidebarEditing.h"
#include "SidebarSelection.h"

#include "MirelNotes/Platform/FileRevealer.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/GroupColor.h"
#include "MirelNotes/Ui/SymbolIcons.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/WorkspaceOperations.h"

#include <QMenu>

namespace {

// An empty `symbol` leaves the item without an icon and without the "symbol" property. An invalid
// `iconColor`, which is the default, falls back to the menu's text colour. The menu is the context
// object of the connection, so the action cannot run once the menu is gone.
QAction* addItem(QMenu& menu, const QString& title, const QString& symbol, std::function<void()> action,
                 const QColor& iconColor = {})
{
    QAction* item = menu.addAction(title);
    if (!symbol.isEmpty()) {
        item->setIcon(SymbolIcons::icon(symbol, iconColor.isValid() ? iconColor : menu.palette().text().color()));
        item->setProperty("symbol", symbol);
    }
    QObject::connect(item, &QAction::triggered, &menu, std::move(action));
    return item;
}

std::unique_ptr<QMenu> makeMenu(QWidget* parent)
{
    return std::make_unique<QMenu>(parent);
}

} // namespace

SidebarMenus::SidebarMenus(NoteStore& store, AppState& appState, AppPreferences& prefs, FileTreeActions& treeActions,
                           FileRevealer& revealer, SidebarDeleteFlow& deleteFlow)
    : m_store(store)
    , m_appState(appState)
    , m_prefs(prefs)
    , m_treeActions(treeActions)
    , m_revealer(revealer)
    , m_deleteFlow(deleteFlow)
{
}

void SidebarMenus::newNote() const
{
    // Read-only mode goes off before the note is added, so that the note can be typed into at
    // once. The shared selection is read back from the store after `addNote`, so these steps
    // cannot be swapped.
    m_appState.setReadOnly(false);
    m_store.operations().addNote();
    m_appState.setSelectedURLs(SidebarSelection::urlSet(m_store.selectedURL()));
}

void SidebarMenus::revealInFinder(const std::optional<QUrl>& url) const
{
    if (url)
        m_revealer.showItem(*url);
    else
        m_revealer.showFolder(m_store.vaultURL());
}

void SidebarMenus::expand(const QUrl& folder) const
{
    // The union with a one-element set keeps the folders that are already open, and adding one of
    // them again leaves the set as it was.
    m_store.setExpandedFolders(m_store.expandedFolders() + QSet<QUrl>{folder});
}

std::unique_ptr<QMenu> SidebarMenus::sidebarMenu(QWidget* parent) const
{
    std::unique_ptr<QMenu> menu = makeMenu(parent);
    addItem(*menu, QStringLiteral("New Note"), QStringLiteral("doc.badge.plus"), [this] { newNote(); });
    addItem(*menu, QStringLiteral("New Folder"), QStringLiteral("folder.badge.plus"), [this] {
        if (m_editing)
            m_editing->startPendingFolder(m_store.vaultURL());
    });
    menu->addSeparator();
    addItem(*menu, QStringLiteral("Collapse All Folders"), QStringLiteral("arrow.down.right.and.arrow.up.left"),
            [this] { m_store.setExpandedFolders({}); });
    menu->addSeparator();
    addItem(*menu, QStringLiteral("Show in File Manager"), QStringLiteral("folder"),
            [this] { revealInFinder(m_store.selectedURL()); });
    addItem(*menu, QStringLiteral("Create from Sample"), QStringLiteral("doc.text"), [this] {
        // As in `newNote`, the selection is taken from the store after the operation, so it
        // follows whatever note the store has selected by then.
        m_store.operations().createFromSample();
        m_appState.setSelectedURLs(SidebarSelection::urlSet(m_store.selectedURL()));
    });
    menu->addSeparator();
    addItem(*menu, QStringLiteral("Delete All Notes"), QStringLiteral("trash"), [this] { m_deleteFlow.confirmDeleteAll(); });
    return menu;
}

std::unique_ptr<QMenu> SidebarMenus::folderMenu(const FileNode& folder, QWidget* parent) const
{
    std::unique_ptr<QMenu> menu = makeMenu(parent);
    // The items capture this copy, because `folder` is a reference that may be gone by the time
    // one of them is triggered.
    const QUrl url = folder.url;
    addItem(*menu, QStringLiteral("New Note Here"), {}, [this, url] {
        m_appState.setReadOnly(false);
        expand(url);
        m_store.operations().addNote(url);
    });
    addItem(*menu, QStringLiteral("New Subfolder"), {}, [this, url] {
        // The folder is opened first, since the row where the new name is typed sits inside it and
        // a closed folder would hide it.
        expand(url);
        if (m_editing)
            m_editing->startPendingFolder(url);
    });
    menu->addSeparator();
    addItem(*menu, QStringLiteral("Rename"), QStringLiteral("pencil"), [this, folder] {
        if (m_editing)
            m_editing->startEditing(folder);
    });
    addItem(*menu, QStringLiteral("Show in File Manager"), {}, [this, url] { m_revealer.showFolder(url); });
    addItem(*menu, QStringLiteral("Refresh"), QStringLiteral("arrow.clockwise"), [this] { m_store.refresh(); });
    menu->addSeparator();
    addGroupRootMenu(*menu, folder);
    return menu;
}

QList<SidebarMenus::GroupRootItem> SidebarMenus::groupRootItems(const AppPreferences& prefs, const QString& folderPath)
{
    QList<GroupRootItem> items;
    for (qint64 group : visibleGroups(prefs)) {
        const std::optional<QString> root = prefs.rootPath(group);
        // A group without a root path is not a match, so it gets the item that assigns the folder.
        // Groups count from 0 and labels from 1: when the folder is the root of group 0 the label
        // reads "Remove from Group 1", otherwise "Group 1".
        const bool isRoot = root && WorkspaceOperations::samePath(*root, folderPath);
        const QString number = QString::number(group + 1);
        items.append({group, isRoot,
                      isRoot ? QStringLiteral("Remove from Group ") + number : QStringLiteral("Group ") + number,
                      isRoot ? QStringLiteral("minus.circle") : QStringLiteral("circle.fill"),
                      groupColor(workspaceColorIndex(prefs, group))});
    }
    return items;
}

// Menus draw every label in the menu's own colour, so the group's colour is
// carried by the item's symbol.
void SidebarMenus::addGroupRootMenu(QMenu& menu, const FileNode& folder) const
{
    QMenu* submenu = menu.addMenu(QStringLiteral("Set as Group Root"));
    const QString path = folder.url.toLocalFile();
    for (const GroupRootItem& item : groupRootItems(m_prefs, path)) {
        // The captured `item` holds `isRoot` as it was when the label was chosen, so the action
        // does what the label says even if the preferences change while the menu is open.
        addItem(*submenu, item.label, item.symbol, [this, item, path] {
            if (item.isRoot)
                m_treeActions.releaseRoot(item.group);
            else
                m_treeActions.assignRoot(path, item.group);
        }, item.color);
    }
}

// The first item toggles the star without naming a group. The second appears in the hook tab alone
// and captures the group number, so switching groups while the menu is open does not redirect it.
void SidebarMenus::addStarItems(QMenu& menu, const FileNode& note) const
{
    const QUrl url = note.url;
    const bool starred = m_store.stars().isStarred(url);
    addItem(menu, starred ? QStringLiteral("Unstar") : QStringLiteral("Star"),
            starred ? QStringLiteral("star.slash") : QStringLiteral("star.fill"),
            [this, url] { m_store.stars().toggleStar(url); });
    if (m_appState.sidebarTab() != SidebarTab::hook)
        return;
    const int group = m_store.activeGroup();
    const bool groupStarred = m_store.stars().isStarred(url, group);
    addItem(menu, groupStarred ? QStringLiteral("Unstar for This Group") : QStringLiteral("Star for This Group"),
            groupStarred ? QStringLiteral("star.slash") : QStringLiteral("star.fill"),
            [this, url, group] { m_store.stars().toggleStar(url, group); });
}

std::unique_ptr<QMenu> SidebarMenus::fileMenu(const FileNode& note, QWidget* parent) const
{
    std::unique_ptr<QMenu> menu = makeMenu(parent);
    const QUrl url = note.url;
    addStarItems(*menu, note);
    menu->addSeparator();
    // The whole node is captured here because `startEditing` takes a `FileNode`; the items below
    // need just the URL.
    addItem(*menu, QStringLiteral("Rename"), QStringLiteral("pencil"), [this, note] {
        if (m_editing)
            m_editing->startEditing(note);
    });
    addItem(*menu, QStringLiteral("Show in File Manager"), QStringLiteral("folder"),
            [this, url] { revealInFinder(url); });
    menu->addSeparator();
    addItem(*menu, QStringLiteral("Delete"), QStringLiteral("trash"), [this, url] { m_deleteFlow.deleteNote(url); });
    return menu;
}
