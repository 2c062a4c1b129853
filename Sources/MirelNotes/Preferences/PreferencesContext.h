#pragma once

#include "MirelNotes/Platform/GlobalHotKeys.h"

#include <functional>

class AppPreferences;
class AppState;
class FileRevealer;
class ImageLoader;
class NoteHistoryStore;
class PluginStore;
class RevisionStore;
class UserDefaults;

// What the preferences window hands every tab: the application's objects,
// by reference, never owned. A tab that needs another of them adds it here
// and the application delegate fills it in.
struct PreferencesContext {
    AppPreferences& prefs;
    AppState& appState;
    // Decodes the pictures of the editor tab's sample.
    ImageLoader& images;
    NoteHistoryStore& historyStore;
    // Shows a file or folder in the file manager.
    FileRevealer& revealer;
    // The standard defaults, where the navigator keeps its own settings.
    UserDefaults& standardDefaults;
    // The note store's snapshot store, which the revision history tab
    // measures and clears.
    RevisionStore& revisionStore;
    // The vault session's plug-in store, which the plug-ins tab lists and changes.
    PluginStore& pluginStore;
    // Whether the system took the global hot key of that id as it was last
    // registered; empty where nothing registers hot keys.
    std::function<GlobalHotKeys::State(int id)> hotKeyState = {};
};
