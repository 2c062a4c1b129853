#pragma once

#include "MirelNotesCore/Notes/FileNode.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class AppPreferences;
class AppState;
class FileRevealer;
class FileTreeActions;
class NoteStore;
class QAction;
class QMenu;
class QWidget;
class SidebarDeleteFlow;
class SidebarEditing;

// The sidebar's menus: the "More Actions" menu, and the context menus of a
// folder row and a note row. Each is built from the current state when it
// opens; labels that depend on state (stars, group roots) are fixed then, and
// the group star acts on the group active when the menu was built. Every
// action goes through the note store, the settings, the shared UI state, the
// inline rename or the delete flow. Actions carry their symbol name in the
// "symbol" property.
class SidebarMenus {
public:
    // One item of the "Set as Group Root" submenu.
    struct GroupRootItem {
        qint64 group = 0;
        bool isRoot = false;
        QString label;
        QString symbol;
        QColor color;
    };

    SidebarMenus(NoteStore& store, AppState& appState, AppPreferences& prefs, FileTreeActions& treeActions,
                 FileRevealer& revealer, SidebarDeleteFlow& deleteFlow);

    // The inline rename; items that start an edit do nothing without one.
    void setEditing(SidebarEditing* editing) { m_editing = editing; }

    std::unique_ptr<QMenu> sidebarMenu(QWidget* parent) const;
    std::unique_ptr<QMenu> folderMenu(const FileNode& folder, QWidget* parent) const;
    std::unique_ptr<QMenu> fileMenu(const FileNode& note, QWidget* parent) const;

    // The visible groups in display order, each naming whether `folderPath` is its root.
    static QList<GroupRootItem> groupRootItems(const AppPreferences& prefs, const QString& folderPath);

    // New note in the active group's root (else the vault), editable, selected alone.
    void newNote() const;
    // Selects the note in the file manager; with none, opens the vault folder.
    void revealInFinder(const std::optional<QUrl>& url) const;

private:
    void addGroupRootMenu(QMenu& menu, const FileNode& folder) const;
    void addStarItems(QMenu& menu, const FileNode& note) const;
    void expand(const QUrl& folder) const;

    NoteStore& m_store;
    AppState& m_appState;
    AppPreferences& m_prefs;
    FileTreeActions& m_treeActions;
    FileRevealer& m_revealer;
    SidebarDeleteFlow& m_deleteFlow;
    SidebarEditing* m_editing = nullptr;
};
