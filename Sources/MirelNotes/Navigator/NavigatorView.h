#pragma once

#include "MirelNotes/HistoryPanels/OutlineLogSidebar.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class AppPreferences;
class AppState;
class ImageLoader;
class Hairline;
class LogStore;
class NavigatorSplitPane;
class NavigatorState;
class NavigatorViewSettings;
class NavigatorViewState;
class QVBoxLayout;
class ResizableSidebar;
class SinglePreviewPane;

// The navigator's content, layout only: the search bar, a hairline, the
// workspace filter bar, a hairline, the content area and, when asked for, a
// hairline and the status bar. The content area is the empty state alone, or
// the list and the preview in a split with the right sidebar beside them. The
// preview shows a tab strip only with two panes or more, then the focused
// pane. The bars, the list and the empty state are slots their owners fill.
class NavigatorView : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        // The sidebar's restore: the note's URL and the revision's text.
        HistoryContentView::RestoreAction onRestore;
        std::function<void()> onOpenInNewTab;
        // The note and its workspace in a window of its own; without it the
        // pane's button and the rows' item are left out.
        std::function<void(const QUrl& url, int groupIndex)> onOpenInPreviewWindow;
    };

    NavigatorView(NavigatorViewState& state, AppState& appState, ImageLoader& images,
                  std::shared_ptr<PreviewHistorySource> history, LogStore& log, Actions actions,
                  QWidget* parent = nullptr);
    ~NavigatorView() override;

    // Slots filled by the search bar, the filter bar, the results list, the
    // empty state, the tab strip and the status bar.
    const Actions& actions() const { return m_actions; }

    QWidget& searchBarSlot() const { return *m_searchBarSlot; }
    QWidget& filterBarSlot() const { return *m_filterBarSlot; }
    QWidget& resultsSlot() const { return *m_resultsSlot; }
    QWidget& emptyStateSlot() const { return *m_emptyStateSlot; }
    QWidget& tabStripSlot() const { return *m_tabStripSlot; }
    QWidget& statusBarSlot() const { return *m_statusBarSlot; }

    NavigatorSplitPane& split() const { return *m_split; }
    QWidget& previewArea() const { return *m_previewArea; }
    SinglePreviewPane* focusedPaneView() const;
    ResizableSidebar& sidebarBox() const { return *m_sidebarBox; }

    // The sidebar's history: the note and its revisions, newest first.
    void setSidebarHistory(const std::optional<QUrl>& url, const QList<NoteRevision>& revisions);
    // Centres 1-based line `line` of the focused pane; nothing below 1.
    void scrollToLine(int line);
    // Follows the theme: background, colour scheme of the split and the sidebar.
    void applyTheme();
    bool isDarkScheme() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* makeSlot(const QString& name);
    Hairline* makeDivider();
    void buildContentArea();
    void buildPreviewArea();
    void rebuildPaneView();
    void refreshContentArea();
    void refreshStatusBar();
    void refreshSidebarInputs();
    void watchFocusedPane();
    void openFocusedInPreviewWindow();

    NavigatorViewState& m_state;
    NavigatorViewSettings& m_settings;
    AppPreferences& m_prefs;
    AppState& m_appState;
    ImageLoader& m_images;
    NavigatorState& m_navState;
    Actions m_actions;
    QList<Hairline*> m_dividers;
    QWidget* m_searchBarSlot;
    QWidget* m_filterBarSlot;
    QWidget* m_contentArea = nullptr;
    QWidget* m_resultsSlot = nullptr;
    QWidget* m_emptyStateSlot = nullptr;
    QWidget* m_previewArea = nullptr;
    QWidget* m_tabStripSlot = nullptr;
    Hairline* m_tabDivider = nullptr;
    QVBoxLayout* m_previewLayout = nullptr;
    QPointer<SinglePreviewPane> m_paneView;
    NavigatorSplitPane* m_split = nullptr;
    ResizableSidebar* m_sidebarBox = nullptr;
    Hairline* m_statusDivider;
    QWidget* m_statusBarSlot;
    std::optional<QUrl> m_historyURL;
    QList<NoteRevision> m_historyRevisions;
    QList<QMetaObject::Connection> m_paneConnections;
};
