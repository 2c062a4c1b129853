#pragma once

#include <QList>
#include <QRectF>

// Which screen a caret pop-up opens on, and keeping it there. Pure, so
// several monitors (and monitors that went away) are table rows.
namespace PopupScreenPlacement {

// Used when the system reports no screen at all.
inline const QRectF fallbackScreen{0, 0, 1440, 900};

// The frame of the screen holding the anchor's centre, so a caret on a second
// monitor keeps its pop-up beside it; else the first of the list (the
// primary screen); the fallback when the list is empty.
QRectF screenFrame(const QRectF& anchor, const QList<QRectF>& screens);

// The frame moved, not resized, to lie on the screen (its left and top edges
// win when it is larger): an anchor off every screen still gives a pop-up the
// user can see.
QRectF keptOnScreen(const QRectF& frame, const QRectF& screen);

// The screens' frames as the system reports them, the primary first.
QList<QRectF> currentScreens();

} // namespace PopupScreenPlacement
