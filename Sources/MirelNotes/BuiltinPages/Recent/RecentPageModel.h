#pragma once

#include "MirelNotes/BuiltinPages/Recent/RecentFileReader.h"

#include "MirelNotesCore/Notes/RecentNotes.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

class AppPreferences;
class NoteStore;
class NoteContentSearch;
class RecentPreviewLoader;

// The state of the recent-notes page and everything it does with it: loading
// the store's recent items, sorting, filtering by workspace and text, the
// content search, the selection and its preview text, opening a note. The
// page's widgets only draw this state and forward the user's input.
class RecentPageModel : public QObject {
    Q_OBJECT

public:
    enum class SortOrder { modified, name };

    // `store` and `prefs` must outlive the model.
    RecentPageModel(NoteStore& store, const AppPreferences& prefs, RecentFileReader reader = noteFileReader(),
                    QObject* parent = nullptr);
    ~RecentPageModel() override;

    NoteStore& store() const { return m_store; }
    const AppPreferences& prefs() const { return m_prefs; }
    // On the vault's workspace (the first one unless moved) the page lists
    // every workspace's notes.
    bool listsAllWorkspaces() const;

    const QList<RecentItem>& items() const { return m_items; }
    // Whether the list still waits for the vault's notes: none handed over
    // yet, or the last one made before the vault's first walk landed.
    bool isLoading() const { return m_loading; }
    SortOrder sortOrder() const { return m_sortOrder; }
    void setSortOrder(SortOrder order);
    bool showPreview() const { return m_showPreview; }
    // Turning the preview off clears the selection.
    void setShowPreview(bool show);
    const std::optional<RecentItem>& selectedItem() const { return m_selectedItem; }
    void setSelectedItem(const std::optional<RecentItem>& item);
    // None while loading or with nothing selected.
    const std::optional<QString>& previewContent() const { return m_previewContent; }
    const QSet<int>& workspaceFilters() const { return m_workspaceFilters; }
    void toggleWorkspaceFilter(int group);
    void clearWorkspaceFilters();
    const QString& searchQuery() const { return m_searchQuery; }
    void setSearchQuery(const QString& query);
    bool searchInContent() const { return m_searchInContent; }
    void setSearchInContent(bool on);
    const QSet<QUrl>& contentMatches() const { return m_contentMatches; }

    // The items that pass the workspace and text tests, in the sort order.
    QList<RecentItem> filteredItems() const;

    // Loads the items from the store (one workspace's outside the first): at
    // once when the store keeps the list of its current trees, else when the
    // store has built it off the window's thread; the items shown so far stay
    // until then.
    void reload();
    // Within filteredItems, without wrap-around; the first item when nothing
    // usable is selected.
    void selectNext();
    void selectPrevious();
    // Opens the note as a tab, first switching to its workspace from the first workspace.
    void open(const RecentItem& item);
    // Return: opens the selection; false when nothing is selected.
    bool openSelection();
    // A click on a row: selects it while the preview shows, else opens it.
    void handleTap(const RecentItem& item);

    // ---- Pure rules, for the model and its tests ----
    static QList<RecentItem> sorted(QList<RecentItem> items, SortOrder order);
    struct Filter {
        QSet<int> workspaces;
        QString query;
        bool inContent = false;
        QSet<QUrl> contentMatches;
    };
    static QList<RecentItem> filtered(const QList<RecentItem>& items, const Filter& filter);
    // The item a move lands on; none when `items` is empty.
    static std::optional<RecentItem> moved(const QList<RecentItem>& items, const std::optional<RecentItem>& selected,
                                           bool forward);

signals:
    void itemsChanged();
    void sortOrderChanged();
    void showPreviewChanged();
    void selectedItemChanged();
    void previewContentChanged();
    void workspaceFiltersChanged();
    void searchQueryChanged();
    void searchInContentChanged();
    void contentMatchesChanged();

private:
    void applySort();
    void scheduleContentSearch();
    void setContentMatches(const QSet<QUrl>& matches);
    void setPreviewContent(const std::optional<QString>& content);
    void activeGroupChanged();
    void treeSectionsChanged();
    int vaultWorkspace() const;
    // The scope the page lists now: every workspace from the vault's, the
    // vault's from one whose folder is lost, else the active one.
    std::optional<int> scope() const;
    void showItems(QList<RecentItem> items);
    void previewLoaded(const QUrl& url, const QString& text);

    NoteStore& m_store;
    const AppPreferences& m_prefs;
    NoteContentSearch* m_contentSearch;
    RecentPreviewLoader* m_previewLoader;
    QList<RecentItem> m_items;
    bool m_loading = true;
    SortOrder m_sortOrder = SortOrder::modified;
    bool m_showPreview = false;
    std::optional<RecentItem> m_selectedItem;
    std::optional<QString> m_previewContent;
    QSet<int> m_workspaceFilters;
    QString m_searchQuery;
    bool m_searchInContent = false;
    QSet<QUrl> m_contentMatches;
};
