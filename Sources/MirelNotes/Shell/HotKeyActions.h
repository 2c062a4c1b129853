#pragma once

#include <QtGlobal>

class AppPreferences;
class NoteStore;
class ShadeControl;
class TabGroupCommands;

// What the system-wide hot keys are bound to and what ids 2 and 3 do. Id 1
// toggles the shade like the status item; id 4 asks for the navigator.
namespace HotKeyActions {

// A chord as the settings keep it: macOS key code and modifier bits.
struct Chord {
    qint64 keyCode = -1;
    quint64 modifiers = 0;
};

// The chord of hot key 1, 2 or 4 from the settings; hot key 3's is fixed
// (Shift-Command-Y). Other ids have none.
Chord chordFor(int id, const AppPreferences& prefs);

// Asks for a new sticky note in the store's active tab group.
void postNewStickyNote(const NoteStore& store);

// Opens the shade with the store on the first tab group (through the
// commands' group switch) and selects that group's home page.
void showHomePage(ShadeControl& shade, NoteStore& store, AppPreferences& prefs, TabGroupCommands& commands);

} // namespace HotKeyActions
