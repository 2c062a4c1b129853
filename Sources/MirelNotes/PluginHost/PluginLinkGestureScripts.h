#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>

// The scripts, run in the application's world of a plug-in page where the
// page's own scripts cannot change them, that keep what the user's latest
// press, release or key was on, and hand it over once.
//
// The engine does not tell a user's click from a script's `a.click()`, nor
// which link a click was on. gestureScript, put into every frame as its
// document is made, before any script of the page, listens on the window in
// the capturing phase: the first to see each of the user's presses and keys,
// before the page's handlers can put a link under the pointer or move the
// focus. It looks at nothing but the event's own path and the focus, so a
// press costs the page next to nothing however large it is. The top frame
// keeps, for every frame its scripts reach:
// - the link the user pressed and released on with the primary button, there
//   before the press and its address unchanged until the release, or the
//   link that had the focus when Return went down, if the user's own press
//   or Tab (not a script) put the focus there; never a link that holds the
//   field the user pressed or typed in. Pressed on anything else but a field
//   (a link may lie in a shadow tree the markup made closed, which no script
//   reaches), any address the engine follows for it;
// - the same for the user's press with the secondary button, for the context
//   menu's "Open link".
// Whether the user could see the link is not weighed: the page paints every
// frame as it likes, and the user answers a question showing the address.
// Any press or key, in whichever frame, replaces what was kept. A frame the
// top cannot reach (another origin) keeps its own, which nothing reads. The
// engine's own events only: a page cannot make a trusted one.
namespace PluginLinkGestureScripts {

// What the scripts keep for a press on no link they can see: any address.
QString anyLink();

// What a take script handed over: the address kept, or anyLink(), or "";
// and when the page saw the press or key, in milliseconds since the epoch
// (the clock QDateTime::currentMSecsSinceEpoch reads too).
struct Aim {
    QString address;
    qint64 atMs = 0;
};
Aim aimOf(const QVariant& taken);

// Whether `url` is what the scripts kept, `aimed`.
bool isAimedAt(const QString& aimed, const QUrl& url);

// Put into every frame at its document's creation, in the application's world.
QString gestureScript();

// Put into every frame at its document's creation, in the page's own world,
// before its scripts: the shadow roots the page makes closed stay open to
// gestureScript.
QString shadowRootsScript();

// The address the latest press and release or Return may open, or anyLink(),
// once, or "" when none; read with aimOf. The page may take a while to run
// it, so the caller weighs the gesture's age against when the link came.
QString takeArmedLinkScript();

// The address of the link the latest secondary press was on, or anyLink(),
// once, or "" when none; read with aimOf.
QString takeContextLinkScript();

} // namespace PluginLinkGestureScripts
