#pragma once

#include <QByteArray>

#include <optional>

// Which display server the application talks to, and whether the system-wide
// parts (hot keys, the trigger zone, clicks outside) can work there.
namespace PlatformSession {

enum class Kind {
    x11,      // an X server of its own: grabs and raw events see every client
    xwayland, // X11 inside a Wayland session: they would see only X11 clients
    wayland,  // the Wayland plug-in the user chose: no system-wide hooks at all
    none,     // no X server at all (offscreen, or another platform plug-in)
};

// Before the QApplication exists: under Wayland, run through XWayland unless
// the user chose a platform plug-in.
void prepareEnvironment();

// After the QApplication exists.
Kind kind();

// The X display for our own connections, when the session is plain X11.
std::optional<QByteArray> x11DisplayName();

} // namespace PlatformSession
