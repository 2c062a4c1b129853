#pragma once

#include "MirelNotes/Navigator/NavigatorWindowController.h"
#include "MirelNotes/Ui/NavigatorWindow.h"
#include "TabGroupCommands.h"

#include "MirelNotesCore/Settings/PreferenceEnums.h"

#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

class AppPreferences;
class AppServices;
class AppState;
class ImageLoader;
class FileRevealer;
class NoteStore;
class UserDefaults;

// Creates the navigator window on the first request and keeps it, hidden or
// shown, until it is disposed or its window mode changes; carries out what the
// user picks in it. The navigator lists the vault session's note store; a
// pick opens in the shade, and does nothing while there is none.
class NavigatorLauncher : public QObject {
    Q_OBJECT

public:
    using Factory = std::function<std::unique_ptr<NavigatorWindow>(NoteStore& store, AppPreferences& prefs,
                                                                   AppState& state, NavigatorWindowMode mode)>;

    // The navigator's windows show files in the file manager through
    // `revealer`, keep their settings in `standardDefaults` and draw pictures
    // with `images`.
    NavigatorLauncher(AppState& state, AppPreferences& prefs, FileRevealer& revealer, UserDefaults& standardDefaults,
                      ImageLoader& images, TabGroupCommands& commands, TabGroupCommands::SessionAccess session,
                      TabGroupCommands::ShadeAccess shade);
    ~NavigatorLauncher() override;

    // What builds the navigator window, with how it is activated; without a
    // factory a request logs once and does nothing.
    static Factory defaultFactory(FileRevealer& revealer, UserDefaults& standardDefaults, ImageLoader& images,
                                  NavigatorWindowController::Options options = {});
    void setFactory(Factory factory) { m_factory = std::move(factory); }
    NavigatorWindow* navigatorController() const { return m_window.get(); }

    // Shows the navigator, creating it when there is none, listing the session's store.
    void handleShowNavigator();
    // A note picked in the navigator: as a floating sticky note, or as a tab
    // of its group in the shade, which then comes forward.
    void handleNavigatorOpen(const QUrl& url, int groupIndex, bool inFloating);
    // Hides and drops the navigator, so the next request builds it in the new mode.
    void handleNavigatorWindowModeChanged();

private:
    void create(NoteStore& store);
    // The window may still be running the code that called us: it is destroyed
    // once control is back in the event loop.
    void release();
    void logOnce(bool& logged, const QString& message);

    AppState& m_state;
    AppPreferences& m_prefs;
    TabGroupCommands& m_commands;
    TabGroupCommands::SessionAccess m_session;
    TabGroupCommands::ShadeAccess m_shade;
    Factory m_factory;
    std::unique_ptr<NavigatorWindow> m_window;
    // Counts the windows made, so a late disposal of a dropped one is told apart.
    quint64 m_generation = 0;
    bool m_loggedNoNavigator = false;
    bool m_loggedNoStickyNotes = false;
};
