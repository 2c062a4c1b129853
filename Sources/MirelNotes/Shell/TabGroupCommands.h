#pragma once

#include "MirelNotes/Ui/AppIconPainter.h"

#include <QImage>
#include <QVariantMap>

#include <functional>

class AppPreferences;
class AppServices;
class AppState;
class NoteStore;
class ShadeControl;

// The commands that act on tabs, tab groups and notes as a whole, whoever asks
// for them: the File menu, the editor's keys, the toolbar, the group dots, the
// navigator and the home hot key. They work on the vault session's note store;
// what belongs to the shade (its pull tab, window mode, closing) waits for one.
class TabGroupCommands {
public:
    using SessionAccess = std::function<AppServices&()>;
    using ShadeAccess = std::function<ShadeControl*()>;
    using IconSink = std::function<void(const QImage&)>;

    // Both are asked at every command: the assembly builds the session on its
    // first use, once the settings it opens the vault with are chosen, and the
    // shade appears after start-up.
    TabGroupCommands(AppState& state, AppPreferences& prefs, SessionAccess session, ShadeAccess shade);

    // Where a new application icon goes; QApplication::setWindowIcon unless replaced.
    void setIconSink(IconSink sink) { m_iconSink = std::move(sink); }
    // What the icon is drawn from now: the active group's badge, and the
    // first group's colours until the shade exists, then the active group's.
    AppIconPainter::Inputs appIconInputs() const;
    void applyAppIcon();
    // Draws the icon from inputs taken earlier.
    void applyAppIcon(const AppIconPainter::Inputs& inputs);

    // Moves the note store to `group`. Only when the store is on `group`
    // afterwards (it refuses an index outside 0 to 19 and a switch over a save
    // that failed) do the setting, the pull tab and the icon follow, so they
    // never disagree with the store. Answers whether the store is on `group`.
    bool switchToGroup(int group);
    // The store moved to `group` by itself (Recent Notes opens another
    // workspace's note through the store): the setting, the pull tab and the
    // icon follow, as after a switch made here.
    void followStoreGroup(int group);

    // Notification handlers: user info is read by type, anything else is ignored.
    void handleSwitchTabGroup(const QVariantMap& userInfo);
    void handleNextTab();
    void handlePreviousTab();
    void handleTabByIndex(const QVariantMap& userInfo);
    void handleFocusHomePage();
    // Leaves read-only mode, then creates a note in the active workspace's
    // root, which the store opens in a tab.
    void newNote();
    void newFolder();
    // The shade turns the current note into a sticky note.
    void tearOffCurrentNote();
    // Closes the selected tab; when none is selected or none remains, leaves
    // window mode or closes an open shade that is not sliding.
    void closeActiveTab();

private:
    NoteStore& store() const;

    AppState& m_state;
    AppPreferences& m_prefs;
    SessionAccess m_session;
    ShadeAccess m_shade;
    IconSink m_iconSink;
    bool m_switching = false; // inside switchToGroup, which follows the store itself
};
