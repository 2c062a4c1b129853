/*
 * Sets the two environment variables that describe the display and checks which Qt platform is
 * chosen from them, and that under the offscreen platform no X11 display is reported.
 */
#include "MirelNotes/Platform/PlatformSession.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// An empty optional removes the variable, while an empty array sets it to nothing. The cases below
// depend on that difference.
void setVariable(const char* name, const std::optional<QByteArray>& value)
{
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

// qgetenv() gives an empty array for an unset variable as well, so being set is asked separately.
std::optional<QByteArray> variable(const char* name)
{
    return qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt;
}

TEST(PlatformSession, WaylandSessionsRunThroughXWaylandUnlessAPlatformIsChosen)
{
    // The environment belongs to the whole process, so both values are put back at the end for the
    // tests that follow.
    const std::optional<QByteArray> savedWayland = variable("WAYLAND_DISPLAY");
    const std::optional<QByteArray> savedPlatform = variable("QT_QPA_PLATFORM");
    struct Case {
        const char* what;
        std::optional<QByteArray> wayland;
        std::optional<QByteArray> platform;
        std::optional<QByteArray> expected;
    };
    const std::vector<Case> cases{
        {"Wayland, nothing chosen", "wayland-0", std::nullopt, "xcb"},
        {"Wayland, a platform chosen", "wayland-0", "wayland", "wayland"},
        {"Wayland, an empty choice is a choice", "wayland-0", "", ""},
        {"X11", std::nullopt, std::nullopt, std::nullopt},
        {"empty Wayland display", "", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        setVariable("WAYLAND_DISPLAY", c.wayland);
        setVariable("QT_QPA_PLATFORM", c.platform);
        PlatformSession::prepareEnvironment();
        EXPECT_EQ(variable("QT_QPA_PLATFORM"), c.expected) << c.what;
    }
    setVariable("WAYLAND_DISPLAY", savedWayland);
    setVariable("QT_QPA_PLATFORM", savedPlatform);
}

TEST(PlatformSession, OffscreenHasNoX11Display)
{
    EXPECT_EQ(PlatformSession::kind(), PlatformSession::Kind::none);
    EXPECT_EQ(PlatformSession::x11DisplayName(), std::nullopt);
}

} // namespace
