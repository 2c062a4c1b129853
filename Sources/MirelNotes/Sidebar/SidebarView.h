#pragma once

#include "FileListContext.h"
#include "FileTreeActions.h"
#include "FolderChooser.h"
#include "RenameController.h"
#include "SidebarDeleteFlow.h"
#include "SidebarMenus.h"
#include "SidebarRefresh.h"
#include "SidebarState.h"

#include "MirelNotes/Ui/SidebarTab.h"

#include <QHash>
#include <QWidget>

class AppPreferences;
class AppState;
class FileRevealer;
class MoveConfirmation;
class NoteStore;
class QStackedWidget;
class SidebarBottomBar;
class FileList;
class HomeTab;
class HookTab;
class RowDropHandler;
class SidebarDrops;
class SidebarEditing;
class StarredTab;
class SidebarSearchRow;
class SidebarTabButton;

// What tests and other hosts may replace in the sidebar: the way questions
// are asked (window-modal message boxes by default) and the way a folder is
// chosen (a file dialog).
struct SidebarServices {
    FileTreeActions::Confirmer confirmer;
    FolderChooser::Choose chooseFolder;
};

// The shade's left column: the search row, the tab picker, the selected tab's
// content (or the search results while a search is active) and the bottom
// bar, as wide as the shared UI state says. It builds and wires its panes; the
// behaviour lives in the search row, the bottom bar, the menus, the delete
// flow and the move confirmation. It also answers the application's
// "renameNote" request by starting the inline rename of that note.
class SidebarView : public QWidget {
    Q_OBJECT

public:
    // The menus' "Show in File Manager" goes through `revealer`.
    SidebarView(NoteStore& store, AppState& appState, AppPreferences& prefs, FileRevealer& revealer,
                SidebarServices services = {}, QWidget* parent = nullptr);
    ~SidebarView() override;

    // The content of a tab: the plug-in section, and the home, hook and
    // starred pages. The view takes ownership.
    void setTabContent(SidebarTab tab, QWidget* content);
    void setPluginSection(QWidget* section) { setTabContent(SidebarTab::plugins, section); }
    // The inline rename; the sidebar's own rename controller by default.
    void setEditing(SidebarEditing* editing);
    // Who takes drops on the rows of every list (not owned); none refuses them.
    // The sidebar's own drop handling by default.
    void setDropHandler(RowDropHandler* handler);

    SidebarState& state() { return m_state; }
    const SidebarMenus& menus() const { return m_menus; }
    SidebarDeleteFlow& deleteFlow() { return *m_deleteFlow; }
    FileTreeActions& treeActions() { return m_treeActions; }
    SidebarSearchRow* searchRow() const { return m_searchRow; }
    SidebarBottomBar* bottomBar() const { return m_bottomBar; }
    FileList* resultsList() const { return m_results; }
    RenameController& renameController() { return m_renameController; }
    SidebarRefresh& refresh() { return m_refresh; }
    HomeTab* homeTab() const { return m_homeTab; }
    HookTab* hookTab() const { return m_hookTab; }
    StarredTab* starredTab() const { return m_starredTab; }
    MoveConfirmation* moveConfirmation() const { return m_moveConfirmation; }
    SidebarDrops* drops() const { return m_drops; }
    QList<SidebarTabButton*> tabButtons() const { return m_tabButtons; }
    // What the content area shows now.
    QWidget* currentContent() const;
    QWidget* tabContent(SidebarTab tab) const { return m_pages.value(tab); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* makeTabPicker();
    QWidget* makeDivider();
    void buildContent(const FolderChooser& chooser);
    void showContent();
    void updateResults();
    void updateHighlights();
    void observeRenameRequests();
    void renameRequested(const QVariantMap& userInfo);

    NoteStore& m_store;
    AppState& m_appState;
    AppPreferences& m_prefs;
    SidebarState m_state;
    FileTreeActions m_treeActions;
    SidebarDeleteFlow* m_deleteFlow;
    SidebarMenus m_menus;
    SidebarRefresh m_refresh;
    RenameController m_renameController;
    FileListContext m_context;
    SidebarEditing* m_editing = nullptr;
    SidebarSearchRow* m_searchRow = nullptr;
    QList<SidebarTabButton*> m_tabButtons;
    QStackedWidget* m_content = nullptr;
    FileList* m_results = nullptr;
    HomeTab* m_homeTab = nullptr;
    HookTab* m_hookTab = nullptr;
    StarredTab* m_starredTab = nullptr;
    QHash<SidebarTab, QWidget*> m_pages;
    SidebarBottomBar* m_bottomBar = nullptr;
    MoveConfirmation* m_moveConfirmation = nullptr;
    SidebarDrops* m_drops = nullptr;
    int m_renameObserver = 0;
};
