#pragma once

#include "MirelNotesCore/Settings/Theme.h"

#include <QList>
#include <QScrollArea>

class AppPreferences;
class AppState;
class QLabel;
class SidebarThemeRow;

// The themes whose display name contains the query, in the themes' own order.
// The query is lower-cased and stripped of surrounding spaces and tabs only;
// an empty query lists every theme.
QList<Theme> filteredThemes(const QString& query);

// The sidebar's themes tab: one row per theme matching the search query.
// Pointing at a row previews its theme at once; a click commits it and goes
// back to the tab shown before. Whatever is previewed but not committed is
// undone when the list leaves the screen, and when the application quits.
class SidebarThemeList : public QScrollArea {
    Q_OBJECT

public:
    SidebarThemeList(AppPreferences& prefs, AppState& appState, QWidget* parent = nullptr);

    Theme committedTheme() const { return m_committedTheme; }
    // The rows shown for the current query, in order.
    QList<SidebarThemeRow*> shownRows() const;
    bool showsEmptyState() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void applyFilter();
    void commit(Theme theme);
    void restoreCommitted();
    void markCommitted();

    AppPreferences& m_prefs;
    AppState& m_appState;
    QList<SidebarThemeRow*> m_rows;
    QWidget* m_emptyState = nullptr;
    Theme m_committedTheme;
    bool m_onScreen = false;
};
