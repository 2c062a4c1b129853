#pragma once

#include <QString>

// The scripts, run in the application's world of a plug-in page where the
// page's own scripts cannot change them, that keep what the user's latest
// press, release or key was on, and hand it over once.
//
// The engine does not tell a user's click from a script's `a.click()`, nor
// which link a click was on, nor whether the user could see it. gestureScript, put into every frame as its
// document is made, before any script of the page, listens on the window in
// the capturing phase: the first to see each of the user's presses and keys,
// before the page's handlers can put a link under the pointer or move the
// focus. The top frame keeps, for every frame its scripts reach:
// - the link the user pressed and released on with the primary button, seen
//   where the user pressed and released (PluginLinkSightScript) and unchanged
//   in between (there before the press, its address, its box and its
//   focusability as they were at the press), or the link that had the focus
//   when Return went down, if the user's own press or Tab put the focus there,
//   that link was not put in place during that press or key, is as it was
//   before the page's handlers of that press or Tab ran (a link the page makes
//   focusable, shows or readdresses on Tab gets nothing), and is seen when
//   Return goes down (a page that moves the focus to a link of its own while
//   the user types in a field, or slips a link in after the field on Tab,
//   gets nothing); never a link that holds the field the user pressed or
//   typed in;
// - the link the user pressed on with the secondary button, seen there, for
//   the context menu's "Open link".
// Any press or key, in whichever frame, replaces what was kept. A frame the top
// cannot reach (another origin) keeps its own, which nothing reads. The
// engine's own events only: a page cannot make a trusted one.
namespace PluginLinkGestureScripts {

// Put into every frame at its document's creation, in the application's world.
QString gestureScript();

// Put into every frame at its document's creation, in the page's own world,
// before its scripts: the shadow roots the page makes closed stay open to
// gestureScript.
QString shadowRootsScript();

// The address the latest press and release or Return may open, once; "" when
// none, or when it is older than `lifetimeMs`.
QString takeArmedLinkScript(int lifetimeMs);

// The address of the link the latest secondary press was on, once; "" when
// none, or when it is older than `lifetimeMs`.
QString takeContextLinkScript(int lifetimeMs);

} // namespace PluginLinkGestureScripts
