#pragma once

#include <QString>

// The part of the link gesture scripts (PluginLinkGestureScripts) that tells
// whether the user could see a link: run in the application's world, where
// the page's scripts cannot change what it calls.
//
// A page can lay a link where the user is about to press without the user
// seeing it: transparent (at no or almost no opacity, anywhere up its
// ancestors, frames included, or painting nothing), hidden, clipped away or
// off the screen, covered by something the press reaches first or by an
// opaque element the pointer passes through, or in a frame that is any of
// these. Its functions, defined in the gesture script's own
// scope:
// - seenAt(link, x, y): the link is shown, the engine's own hit test at the
//   point (of the link's frame's viewport) reaches the link, through shadow
//   roots, and the link's frame at that point in every frame above, and no
//   opaque element that lets the pointer through paints over it there;
// - seenNow(link): seenAt one of the points the link lies on, for a key;
// - stateOf(link), sameState(a, b): what must not change between the press
//   or Tab and the release or Return: the address, the box (where it lies
//   in its page, whatever is scrolled, give or take the few pixels a style of
//   its own for being pressed or focused moves it), the focusability, and
//   whether it was shown at all;
// - linksIn(roots): the links of the document and of its shadow roots, at
//   most maxStatedLinks of them.
namespace PluginLinkSightScript {

// Links a Tab's record keeps; a link past these cannot be opened by a key.
inline constexpr int maxStatedLinks = 500;

QString functions();

} // namespace PluginLinkSightScript
