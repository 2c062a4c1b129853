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

// The bridge object `window.mirel`, in the page's own world: a call made
// while `maxPendingCalls` are unanswered is rejected with "Too many calls",
// and one whose JSON text is longer than `maxCallChars` with "Call too
// large"; the others travel as JSON text, posted to this window, to the
// courier.
QString bridgeScript(int maxPendingCalls, int maxCallChars);

// Run in the application's own world, after the channel's script
// (`qwebchannel.js`), which only there has the channel's transport: takes
// the calls `window.mirel` posts to this window and hands them to the
// channel once it is connected. The page's scripts never reach the
// transport, so no message the page makes, of whatever size, arrives but
// through this bound.
QString courierScript(int maxCallChars);

// Run in every frame before its own scripts: removes the page's ways to the
// network that the request interceptor never sees (peer connections, web
// transports, and workers, which have web transports of their own), in this
// frame and in every frame it reaches, as soon as the frame exists. A second
// layer only: frames it never reaches are kept off the network by the
// engine's own switches (PluginWebProfile::engineSwitches).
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
