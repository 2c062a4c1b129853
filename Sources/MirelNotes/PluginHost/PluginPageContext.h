#pragma once

#include "BuiltinPageFactory.h"

class AppPreferences;
class AppState;
class LazyPluginWebProfile;
class MarkdownDB;
class NoteStore;
class PluginStore;

// What a plug-in page takes of the running application. The assembly makes
// one and hands it to the shade's plug-in pages, which give it to every page
// they make; it refers to the application's services and owns none of them.
struct PluginPageContext {
    MarkdownDB& db;
    PluginStore& pluginStore;
    NoteStore& noteStore;
    AppState& appState;
    AppPreferences& prefs;
    LazyPluginWebProfile& webProfile;
    BuiltinPageFactory builtinPages;
};
