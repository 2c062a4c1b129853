/*
 * Steers Qt to XWayland through the environment before start-up, then derives the session kind
 * from the plug-in Qt loaded and from WAYLAND_DISPLAY.
 */
#include "PlatformSession.h"

#include <QGuiApplication>

namespace PlatformSession {

void prepareEnvironment()
{
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

Kind kind()
{
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland")))
        return Kind::wayland;
    if (platform != QLatin1String("xcb"))
        return Kind::none;
    // The xcb plug-in serves both cases; a non-empty WAYLAND_DISPLAY is what marks XWayland.
    return qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? Kind::x11 : Kind::xwayland;
}

std::optional<QByteArray> x11DisplayName()
{
    if (kind() != Kind::x11)
        return std::nullopt;
    return qgetenv("DISPLAY");
}

} // namespace PlatformSession
