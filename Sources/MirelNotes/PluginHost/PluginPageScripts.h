#pragma once

#include "MirelNotesCore/Settings/Theme.h"

#include <QString>

// The texts a web-view plug-in page gets: the page template around markup
// written in a plug-in, the script that defines `window.mirel`, and the
// scripts that give the page the theme's colours. Plug-in authors write
// against these, so their names and shapes do not change.
namespace PluginPageScripts {

// The whole page for markup: the template with the theme's properties and
// the markup unchanged between two line feeds.
QString pageTemplate(const QString& markup, Theme theme);

// The bridge object, after the channel's own script (`qwebchannel.js`): calls
// wait until the channel is connected and travel as JSON text; a call made
// while `maxPendingCalls` are unanswered is rejected with "Too many calls".
QString bridgeScript(int maxPendingCalls);

// Run in every frame before its own scripts: removes the page's ways to the
// network that the request interceptor never sees (peer connections, web
// transports, and workers, which have web transports of their own), in this
// frame and in every frame it reaches, as soon as the frame exists.
QString networkSealScript();

// Adds the "tw-theme" style element when the page has none (a page loaded
// from a file); a second element would win the cascade and freeze the
// colours when the theme changes.
QString themeElementScript(Theme theme);

// Rewrites the "tw-theme" element's text in place, without a reload.
QString themeUpdateScript(Theme theme);

// Runs every function the page registered with `onThemeChange`, in order.
QString changeCallbacksScript();

} // namespace PluginPageScripts
