#pragma once

#include "MirelNotes/Navigator/NavigatorFilteredList.h"
#include "MirelNotes/Navigator/NavigatorListFilter.h"
#include "MirelNotes/Navigator/NavigatorViewSettings.h"

#include "MirelNotesCore/Navigator/NavigatorEnums.h"
#include "MirelNotesCore/Navigator/PreviewSources.h"
#include "MirelNotesCore/Notes/RecentNotes.h"

#include <QObject>
#include <QSet>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <optional>

class AppPreferences;
class NavigatorListRefresher;
class NavigatorState;
class NoteStore;
class UserDefaults;

// What the navigator's content shows and remembers, without any widget: the
// note list and its filtered form, the selection and its loading into the
// focused pane, and the coalesced change scan. The list's filter and the
// stored view settings are rooms of their own, owned here.
class NavigatorViewState : public QObject {
    Q_OBJECT

public:
    struct Delays {
        std::chrono::milliseconds refresh{100};
        std::chrono::milliseconds keyRepeatLoad{150};
        std::chrono::milliseconds contentSearch{250};
    };

    NavigatorViewState(NoteStore& store, AppPreferences& prefs, NavigatorState& navState, UserDefaults& defaults,
                       QObject* parent = nullptr);
    NavigatorViewState(NoteStore& store, AppPreferences& prefs, NavigatorState& navState, UserDefaults& defaults,
                       Delays delays, QObject* parent);
    ~NavigatorViewState() override;

    // 1 plus the line feeds not preceded by a carriage return; none without text.
    static std::optional<int> lineCount(const std::optional<QString>& text);

    NavigatorListFilter& filter() const { return *m_filter; }
    NavigatorViewSettings& settings() const { return *m_settings; }

    // The whole list kept by the filter, filtered again only after the list
    // or a filter changed.
    QList<RecentItem> filteredItems() const;
    std::optional<int> focusedPreviewLineCount() const;

    const QList<RecentItem>& allItems() const { return m_allItems; }
    // Whether the list still waits for the vault's notes: none handed over
    // yet, or the last one made before the vault's first walk landed.
    bool isListLoading() const { return m_listLoading; }

    std::optional<QUrl> selectedURL() const { return m_selectedURL; }
    // Runs the selection sequence when the URL differs: a load into the
    // focused pane, at once, or after a quiet spell while a key repeats.
    void setSelectedURL(const std::optional<QUrl>& url);
    // The multiple selection; the focused row is `selectedURL`. A move by the
    // arrow keys empties it.
    const QSet<QUrl>& selectedURLs() const { return m_selectedURLs; }
    void setSelectedURLs(QSet<QUrl> urls);
    bool isKeyRepeat() const { return m_isKeyRepeat; }
    void setKeyRepeat(bool repeat) { m_isKeyRepeat = repeat; }
    // The release of an arrow key: the note of the last key-repeated move
    // loads now, normally, whether its delayed load is still waiting or has
    // already run (a key-repeat load may have left the spinner's slow path).
    void flushKeyRepeatLoad();
    // Drops a pending key-repeat load.
    void cancelPreviewDebounce();
    bool hasPendingPreviewLoad() const { return m_previewDebounce.isActive(); }

    // Reloads the list, reads again each pane's note that changed on disk in
    // one of the changed folders and, unless every changed path lies outside
    // the chosen workspace, schedules one change scan for the paths of the
    // last call.
    void refreshItems(const QStringList& changedPaths);
    NavigatorListRefresher& refresher() const { return *m_refresher; }

    // Loads the URL into the focused pane.
    void loadIntoFocusedPane(const QUrl& url, bool isKeyRepeat);
    PreviewStores previewStores() const { return m_stores; }

    // Keyboard, filter bar and tabs.
    // The note of a URL: the first listed one, else the first of the whole list.
    std::optional<RecentItem> itemOf(const QUrl& url) const;
    // One listed note down or up, stopping at the ends; the first note when the
    // selection is not listed. Nothing at all with an empty list.
    void selectNext();
    void selectPrevious();
    // The moves of several such keys (1 down, -1 up) taken in turn, each
    // stopping at the ends, as one move: the selection changes (and its note
    // loads) once, for where the last step ends.
    void selectAfterSteps(const QList<int>& steps);
    void openSidebar(NavigatorSidebarTab tab, const std::optional<RecentItem>& item);
    // The visible workspaces in the shade's order.
    QList<qint64> visibleWorkspaces() const;
    // The workspace filter through none and each visible workspace; clears the special filter.
    void cycleWorkspaceFilter(bool forward);
    // Tracks the listed notes of auto-tracking trees that are not yet tracked.
    void autoTrackNewFiles();
    // A new pane, selected, loading the URL when there is one.
    void openInNewTab(const std::optional<QUrl>& url);

    NoteStore& store() const { return m_store; }
    AppPreferences& prefs() const { return m_prefs; }
    NavigatorState& navState() const { return m_navState; }

Q_SIGNALS:
    void itemsChanged();
    void selectedURLChanged();
    void selectedURLsChanged();
    // The sidebar's history should show the item's revisions.
    void historyRequested(const RecentItem& item);
    // The pill of the workspace should scroll into view.
    void pillScrollRequested(int workspace);

private:
    void reloadList();
    void showItems(const QList<RecentItem>& items);
    void reloadChangedPanes(const QStringList& changedFolders);

    NoteStore& m_store;
    AppPreferences& m_prefs;
    NavigatorState& m_navState;
    PreviewStores m_stores;

    QList<RecentItem> m_allItems;
    bool m_listLoading = true;
    mutable NavigatorFilteredList m_filteredItems;
    std::optional<QUrl> m_selectedURL;
    QSet<QUrl> m_selectedURLs;
    bool m_isKeyRepeat = false;
    // A key-repeated move scheduled a delayed load that no release has
    // followed yet.
    bool m_keyRepeatLoadScheduled = false;

    NavigatorViewSettings* m_settings;
    NavigatorListFilter* m_filter;
    QTimer m_previewDebounce;
    NavigatorListRefresher* m_refresher;
};
