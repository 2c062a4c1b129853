/*
 * Maps hot-key ids to chords and carries out the sticky-note and home-page keys. The sticky note
 * is only announced, with its group, for an observer to create. The home page is reached directly:
 * shade first, then group, then tab.
 */
#include "HotKeyActions.h"

#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/NotificationUserInfo.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotes/Shade/ShadeControl.h"
#include "TabGroupCommands.h"

#include "MirelNotes/Platform/GlobalHotKeys.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/KeyBinding.h"

namespace HotKeyActions {

namespace {

constexpr qint64 homeKeyCode = 16; // Y
constexpr quint64 homeModifiers = KeyBinding::shift | KeyBinding::command;

} // namespace

Chord chordFor(int id, const AppPreferences& prefs)
{
    switch (id) {
    case GlobalHotKeys::toggleShadeId:
        return {prefs.toggleShadeKeyCode(), prefs.toggleShadeModifiers()};
    case GlobalHotKeys::stickyNoteId:
        return {prefs.stickyNoteKeyCode(), prefs.stickyNoteModifiers()};
    case GlobalHotKeys::homeId:
        return {homeKeyCode, homeModifiers};
    case GlobalHotKeys::navigatorId:
        return {prefs.navigatorKeyCode(), prefs.navigatorModifiers()};
    default:
        // An unknown id gets the default chord, key code -1 without modifiers.
        return {};
    }
}

void postNewStickyNote(const NoteStore& store)
{
    NotificationCenter::defaultCenter().post(Notifications::tearOffNote,
                                             {{NotificationUserInfo::groupIndex, store.activeGroup()}});
}

void showHomePage(ShadeControl& shade, NoteStore& store, AppPreferences& prefs, TabGroupCommands& commands)
{
    // Opened before the switch, so the shade is showing even if the switch is refused.
    if (!shade.isOpen())
        shade.expandShade(true);
    // A refused switch (a save that failed) leaves the page of the group shown.
    if (store.activeGroup() != 0 && !commands.switchToGroup(0))
        return;
    // With no home page set, the first group simply keeps its current tab.
    if (const std::optional<QUrl> home = prefs.homePage(0))
        store.tabs().openTab(*home);
}

} // namespace HotKeyActions
