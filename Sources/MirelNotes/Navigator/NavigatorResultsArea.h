#pragma once

#include "NavigatorResultsList.h"

#include <QObject>

class AppState;
class FileRevealer;
class NavigatorEmptyState;
class NavigatorStatusBar;
class NavigatorView;
class NavigatorViewState;

// Fills the navigator view's results, empty-state and status-bar slots and
// keeps the empty state and the status bar current: the query, the number of
// results, the focused pane's line count and timings, and the theme's colours.
// While the list still waits for the vault's notes, a spinner stands in the
// empty state's place: no "Start typing to search" over notes not read yet.
class NavigatorResultsArea : public QObject {
    Q_OBJECT

public:
    NavigatorResultsArea(NavigatorView& view, NavigatorViewState& state, AppState& appState, FileRevealer& revealer,
                         NavigatorResultsList::Actions actions, QObject* parent = nullptr);

    NavigatorResultsList& list() const { return *m_list; }
    NavigatorEmptyState& emptyState() const { return *m_emptyState; }
    NavigatorStatusBar& statusBar() const { return *m_statusBar; }

private:
    void refreshTexts();
    void watchFocusedPane();
    void applyTheme();

    NavigatorViewState& m_state;
    NavigatorResultsList* m_list;
    NavigatorEmptyState* m_emptyState;
    QWidget* m_loadingState = nullptr;
    NavigatorStatusBar* m_statusBar;
    QList<QMetaObject::Connection> m_paneConnections;
};
