#pragma once

#include "MirelNotes/PluginHost/PluginPageContext.h"

class AppPreferences;
class AppServices;
class AppState;
class ImageLoader;
class LazyPluginWebProfile;

// The page context of the running application: the services' stores, the web
// profile of the plug-in pages and the makers of the built-in pages, which
// stand a floor above the plug-in host and so are filled in here, where the
// application is put together.
namespace AppPageContext {

PluginPageContext make(AppServices& services, AppState& appState, ImageLoader& images, AppPreferences& prefs,
                       LazyPluginWebProfile& webProfile);

} // namespace AppPageContext
