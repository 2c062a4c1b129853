#pragma once

#include "TabGroups.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <array>
#include <optional>

class NoteStore;

// The note store's tabs and tab groups: what each of the twenty groups holds,
// read and written through TabGroups, tab addresses through TabAddress. Owned
// by the store, which forwards its tab operations here.
//
// Every operation that changes a group's tabs saves that group at once. One
// that writes the pending save first (switching away from a note tab,
// closing, switching groups) stops, changing nothing, unless the flush is
// clean: the unsaved text stays open and the notice says why.
class NoteStoreTabs {
public:
    static constexpr int groupCount = 20;

    explicit NoteStoreTabs(NoteStore& store);

    // A file tab only inside the vault or a configured file tree.
    std::optional<QUrl> restoreTabURL(const QString& text) const;

    // Reads all twenty groups and puts each group's home page first; loads and
    // writes nothing. Called once at start-up.
    void restoreTabs();
    void saveGroupTabs(int group);
    void openTab(const QUrl& url);
    void switchToTab(const QUrl& url);
    // Whether tabs remain open afterwards. A group's home page is never closed;
    // closing the selection selects the first remaining tab.
    bool closeTab(const QUrl& url);
    void closeAllTabs();
    void closeOtherTabs(const QUrl& keep);
    void closeTabsToRight(const QUrl& url);
    void moveTab(const QUrl& source, const QUrl& target);
    void switchToNextTab();
    void switchToPreviousTab();
    void switchToTabByIndex(qsizetype index);
    // Ignores an index outside 0 to 19 and the active group. The caller stores
    // the preferences' `activeTabGroup`; the store never does.
    void switchToGroup(int group);
    void ensureHomePage(int group);
    bool isHomePage(const QUrl& url) const;
    // The workspaces were reordered (per new position, the old one): each
    // group's tabs, selection and the active group move with their workspace.
    // The open tabs stay as they are; nothing is loaded or flushed.
    void followGroupReorder(const QList<qint64>& sources);

private:
    TabGroup groupState(int group) const;
    // The folders a stored file tab may lie in: the vault and every file tree's root.
    QStringList tabRoots() const;

    NoteStore& m_store;
    // Exactly one entry per group, for the twenty groups the settings and the
    // keys address.
    std::array<QList<QUrl>, groupCount> m_groupTabs;
    std::array<std::optional<QUrl>, groupCount> m_groupSelectedURLs;
    static_assert(std::tuple_size_v<decltype(m_groupTabs)> == 20
                  && std::tuple_size_v<decltype(m_groupSelectedURLs)> == 20);
};
