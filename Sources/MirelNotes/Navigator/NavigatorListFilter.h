#pragma once

#include "MirelNotesCore/Notes/RecentNotes.h"
#include "MirelNotesCore/Settings/WorkspaceConfig.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class AppPreferences;
class NoteContentSearch;
class NoteStore;

// What narrows the navigator's note list: the query, whether it searches the
// notes' content too (a moment after it changes), the workspace filter and the
// special filter. Reads the store and the preferences for the filters'
// answers; searches the notes of the whole list its owner keeps.
class NavigatorListFilter : public QObject {
    Q_OBJECT

public:
    enum class SpecialFilter { starred, changed, tracked };

    // What the filter reads of the store and the preferences.
    struct Inputs {
        QString query;
        bool searchInContent = true;
        std::optional<int> groupFilter;
        std::optional<SpecialFilter> specialFilter;
        QSet<QUrl> contentMatches;
        QList<WorkspaceConfig> workspaces;
        std::function<bool(const QUrl&)> isStarred;
        QSet<QUrl> changedURLs;
        QSet<QUrl> previewedURLs;
        std::function<QList<RecentItem>()> missingStarredItems;
    };

    // `all` is the owner's whole list, read when the content is searched.
    NavigatorListFilter(const QList<RecentItem>& all, NoteStore& store, AppPreferences& prefs,
                        std::chrono::milliseconds contentSearchDelay, QObject* parent);
    ~NavigatorListFilter() override;

    // The list in the order the store gives it, kept by the filters.
    static QList<RecentItem> filterItems(const QList<RecentItem>& all, const Inputs& inputs);
    // The filters as they stand, with the store's and the preferences' answers.
    Inputs inputs() const;

    QString searchQuery() const { return m_searchQuery; }
    void setSearchQuery(const QString& query);
    bool searchInContent() const { return m_searchInContent; }
    void setSearchInContent(bool on);
    std::optional<int> groupFilter() const { return m_groupFilter; }
    void setGroupFilter(std::optional<int> group);
    std::optional<SpecialFilter> specialFilter() const { return m_specialFilter; }
    void setSpecialFilter(std::optional<SpecialFilter> filter);
    const QSet<QUrl>& contentMatches() const { return m_contentMatches; }
    void setContentMatches(QSet<QUrl> matches);
    // With content search on and a query, searches the notes of the whole list
    // a moment later; with it off, no content matches at once.
    void scheduleContentSearch();
    // Whether the list still waits for the content matches of the query.
    bool isContentSearchPending() const;
    // Starts the content search of the query now rather than after its
    // delay, for a key that waits for the query's own list.
    void hurryContentSearch();

Q_SIGNALS:
    void changed();
    // The content matches of the latest query are in (after `changed`, when
    // they changed the list).
    void contentSearchLanded();

private:
    const QList<RecentItem>& m_all;
    NoteStore& m_store;
    AppPreferences& m_prefs;
    QString m_searchQuery;
    bool m_searchInContent = true;
    std::optional<int> m_groupFilter;
    std::optional<SpecialFilter> m_specialFilter;
    QSet<QUrl> m_contentMatches;
    NoteContentSearch* m_contentSearch;
};
