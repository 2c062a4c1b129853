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
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return Kind::none;
    return qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? Kind::x11 : Kind::xwayland;
}

std::optional<QByteArray> x11DisplayName()
{
    if (kind() != Kind::x11)
        return std::nullopt;
    return qgetenv("DISPLAY");
}

} // namespace PlatformSession
