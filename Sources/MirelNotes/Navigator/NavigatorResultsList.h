#pragma once

#include "NavigatorRowMenu.h"

#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>

class AppPreferences;
class AppState;
class FileRevealer;
class NavigatorResultsModel;
class NavigatorRowDelegate;
class NavigatorViewState;
class NoteStore;

// The navigator's list of notes: one painted row per filtered note (no widget
// per row, so thousands of notes stay cheap), with the selection by mouse
// (Alt opens a new tab, Ctrl toggles a row in the multiple selection, Shift
// selects a range from the focused row, a plain click focuses one row), the
// star and "⋮" buttons, and the row menu on "⋮" or a right click. It keeps no
// selection of its own: it reads and writes the view state's, and scrolls the
// focused row to the middle whenever it changes.
class NavigatorResultsList : public QListView {
    Q_OBJECT

public:
    struct Actions {
        // "Show in Workspace": open the note in the shade in its group, then hide the navigator.
        std::function<void(const QUrl& url, int groupIndex)> openAndClose;
        // Alt+click and "Open in New Tab"; without it neither does anything.
        std::function<void(const QUrl& url)> openInNewTab;
    };

    NavigatorResultsList(NavigatorViewState& state, AppState& appState, FileRevealer& revealer, Actions actions,
                         QWidget* parent = nullptr);
    ~NavigatorResultsList() override;

    NavigatorResultsModel& resultsModel() const { return *m_model; }

    // The row under the pointer, or -1.
    int hoveredRow() const;
    // The row's rectangle and its buttons, in viewport coordinates.
    QRect rowRect(int row) const;
    QRect starRect(int row) const;
    QRect menuButtonRect(int row) const;

    // The menu of the row's note, as "⋮" and a right click show it.
    QList<NavigatorRowMenu::Entry> menuEntries(int row) const;
    // Opens the row's menu at the global position; it closes itself.
    void showMenu(int row, const QPoint& globalPosition);
    QMenu* openMenu() const { return m_menu; }

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void click(const QModelIndex& index);
    void setHoveredRow(int row);
    void scrollToSelection();
    void repaintRows();
    void followSpinner();
    NavigatorRowMenu::Actions menuActions(int row) const;

    NavigatorViewState& m_state;
    NoteStore& m_store;
    AppPreferences& m_prefs;
    AppState& m_appState;
    FileRevealer& m_revealer;
    Actions m_actions;
    NavigatorResultsModel* m_model;
    NavigatorRowDelegate* m_delegate;
    Qt::KeyboardModifiers m_clickModifiers;
    QPointer<QMenu> m_menu;
    QTimer m_spinnerTimer;
    int m_spinnerAngle = 0;
};
