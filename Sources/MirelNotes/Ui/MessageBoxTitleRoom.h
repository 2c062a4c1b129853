#pragma once

class QMessageBox;

// A message box is as wide as its text and buttons need; the window manager
// then shortens a title wider than that ("Restore … version?"). This widens
// `box` so its title bar holds the whole title in a bold face beside the
// frame's icon and buttons. Call it once the title is set, before showing.
void makeRoomForTitle(QMessageBox& box);

// The width a title bar takes for the frame's own icon and buttons, beside the
// title's text; `lineHeight` is the height of a line of the title's font.
int titleBarFrameRoom(int lineHeight);
