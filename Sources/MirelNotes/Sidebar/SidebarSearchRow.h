#pragma once

#include "MirelNotes/Ui/TreeItem.h"

#include "MirelNotes/Ui/SidebarTab.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AppPreferences;
class AppState;
class BusySpinner;
class NoteStore;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;

// The sidebar's top row: the note search (or, on the themes tab, the theme
// filter), its busy spinner and clear button, and the "More Actions" menu.
// Each edit of the note query hands the untrimmed text to the store's search,
// scoped to the active group's root on the hook tab; switching tabs never
// searches. The theme filter only sets its query, which the theme list reads.
class SidebarSearchRow : public QWidget {
    Q_OBJECT

public:
    using MenuBuilder = std::function<std::unique_ptr<QMenu>(QWidget* parent)>;

    SidebarSearchRow(NoteStore& store, AppState& appState, AppPreferences& prefs, MenuBuilder moreMenu,
                     QWidget* parent = nullptr);

    // Whether search results replace the tab's content: never on the themes
    // tab, else when the query is not blank (spaces and tabs only).
    static bool isSearching(SidebarTab tab, const QString& query);
    // The folder a search is limited to: the active group's root on the hook tab.
    static std::optional<QString> currentSearchRootPath(SidebarTab tab, const AppPreferences& prefs, int activeGroup);
    // One row per result, in order, at the top level.
    static QList<TreeItem> searchItems(const QList<FileNode>& results);

    QLineEdit* field() const { return m_field; }
    QToolButton* clearButton() const { return m_clear; }
    QToolButton* moreButton() const { return m_more; }
    BusySpinner* spinner() const { return m_spinner; }
    QString symbol() const;
    // The "More Actions" menu while it is open.
    QMenu* openMenu() const;

private:
    bool onThemes() const;
    void edited(const QString& text);
    void clear();
    void followTab();
    void updateAccessories();
    void showMoreMenu();

    NoteStore& m_store;
    AppState& m_appState;
    AppPreferences& m_prefs;
    MenuBuilder m_moreMenu;
    QLabel* m_icon;
    QLineEdit* m_field;
    BusySpinner* m_spinner;
    QToolButton* m_clear;
    QToolButton* m_more;
    QPointer<QMenu> m_openMenu;
};
