#pragma once

#include <QPainterPath>
#include <QRect>
#include <QRegion>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <optional>

class PluginPages;

// What decides which pieces of the shade are present and where the body ends.
struct ShadeLayoutInput {
    bool isMinimized = false;
    bool isWindowMode = false;
    bool sidebarVisible = true;
    int tabCount = 0;
    double chromeBorderWidth = 0;
    bool showKeyboardShortcuts = false;
    bool showThemePicker = false;
    bool showAltTabSwitcher = false;
};

struct ShadePresence {
    bool toolbar = false;
    bool tabBar = false;
    bool divider = true;
    bool sidebar = false;
    bool restoreControl = false;
    bool pullTab = false;
    double bottomRadius = 0;
    double bottomStrip = 0;
    bool border = false;
    bool buildInfo = true;
    bool keyboardShortcuts = false;
    bool themePicker = false;
    bool altTabSwitcher = false;

    friend bool operator==(const ShadePresence&, const ShadePresence&) = default;
};

// The pure rules of the shade's root view: presence, the content pane and the
// body's geometry.
namespace ShadeLayoutRules {

inline constexpr double bodyRadius = 12;
inline constexpr double stripHeight = 18;

ShadePresence presence(const ShadeLayoutInput& input);

// The plug-in whose page shows for the selection, or none for the editor pane:
// a plug-in address with an identifier that an installed plug-in carries.
// No `pages` means no shade controller, so no plug-in page.
std::optional<QString> pluginPane(const std::optional<QUrl>& selected, const PluginPages* pages);

// The body: the whole size less the bottom strip, square on top, rounded below.
QRectF bodyRect(const QSizeF& size, bool windowMode);
QPainterPath bodyOutline(const QSizeF& size, bool windowMode);
// The stroke width actually drawn: none unless w > 0 (NaN is none), at most
// half the body's smaller side.
std::optional<double> borderWidth(double width, const QSizeF& size, bool windowMode);
// The body outline inset by half the stroke, so the line lies inside the body.
std::optional<QPainterPath> borderPath(double width, const QSizeF& size, bool windowMode);
// What of the window the user sees outside window mode: the body plus the
// pull tab's outline (an empty rectangle when there is none).
QRegion visibleRegion(const QSize& size, bool windowMode, const QRect& pullTab);

} // namespace ShadeLayoutRules
