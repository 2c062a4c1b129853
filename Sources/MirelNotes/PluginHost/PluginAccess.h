#pragma once

#include <functional>

class NoteStore;
class PluginStore;

// The stores a plug-in list acts on, asked afresh before every rebuild and
// every action: the application's controller may be gone by then, and a view
// must never keep a store alive or act on a dead one. Either may be null.
struct PluginAccess {
    PluginStore* pluginStore = nullptr;
    NoteStore* noteStore = nullptr;
};

using PluginAccessSource = std::function<PluginAccess()>;
