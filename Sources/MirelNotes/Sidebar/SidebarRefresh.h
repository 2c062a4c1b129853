#pragma once

#include <QObject>
#include <QTimer>

class AppPreferences;
class AppState;
class NoteStore;
class SidebarState;

// Tells the sidebar's lists when what their rows show was published: the
// note store's trees, open folders, stars, selection and active group, the
// shared selection and open trees, the preferences and the rename and drag
// state. A burst of changes gives one `refresh`, on the next turn of the event
// loop.
class SidebarRefresh : public QObject {
    Q_OBJECT

public:
    SidebarRefresh(NoteStore& store, AppState& appState, AppPreferences& prefs, SidebarState& state,
                   QObject* parent = nullptr);

    void request();
    bool isPending() const { return m_timer.isActive(); }

signals:
    void refresh();

private:
    QTimer m_timer;
};
