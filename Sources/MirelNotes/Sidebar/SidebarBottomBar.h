#pragma once

#include <QWidget>

class AppPreferences;
class AppState;
class NoteStore;
class QMenu;
class SidebarBarButton;
class SidebarDeleteFlow;
class SidebarMenus;
class SidebarSortMenuLabel;

// The sidebar's bottom bar: new note, delete (Alt+click skips the question for
// a single target), the previews and dates switches, and the sort order. The
// help texts and symbols follow the state they describe.
class SidebarBottomBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int height = 32;

    SidebarBottomBar(NoteStore& store, AppState& appState, AppPreferences& prefs, const SidebarMenus& menus,
                     SidebarDeleteFlow& deleteFlow, QWidget* parent = nullptr);

    SidebarBarButton* newNoteButton() const { return m_newNote; }
    SidebarBarButton* deleteButton() const { return m_delete; }
    SidebarBarButton* previewsButton() const { return m_previews; }
    SidebarBarButton* datesButton() const { return m_dates; }
    SidebarSortMenuLabel* sortButton() const { return m_sort; }
    QMenu* sortMenu() const { return m_sortMenu; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void updateDeleteHelp();
    void updateFlags();
    void buildSortMenu();
    void updateSortMenu();

    NoteStore& m_store;
    AppState& m_appState;
    AppPreferences& m_prefs;
    SidebarBarButton* m_newNote;
    SidebarBarButton* m_delete;
    SidebarBarButton* m_previews;
    SidebarBarButton* m_dates;
    QMenu* m_sortMenu;
    SidebarSortMenuLabel* m_sort;
    // The modifiers of the release that clicked the delete button.
    Qt::KeyboardModifiers m_deleteModifiers;
};
