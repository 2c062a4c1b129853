#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

// One screen as a sticky note sees it, in Qt's global coordinates (y grows
// down): its whole frame and the part panels leave free.
struct StickyScreen {
    QRectF frame;
    QRectF available;
};

// The screens in QGuiApplication::screens() order, and which one is primary.
struct StickyScreens {
    QList<StickyScreen> screens;
    std::optional<qsizetype> primary;

    // QGuiApplication's screens now.
    static StickyScreens current();
    const StickyScreen* primaryScreen() const;
};

// Where sticky-note windows go. Pure: frames in logical pixels, y down, so
// "up" on screen is a smaller y.
namespace StickyNoteGeometry {

inline constexpr QSizeF defaultSize{340, 300};
inline constexpr double titleBarHeight = 14;
inline constexpr double defaultExpandedHeight = 300;
// Each group shifts the default place right and up by this much.
inline constexpr double groupShift = 20;
inline constexpr QPointF cascadeStep{24, 24};

// A new window's frame of `size`: centred on `centre` when given; else on the
// primary screen's whole frame, shifted per group index; else at (0, 0).
QRectF initialFrame(const StickyScreens& screens, int groupIndex, std::optional<QPointF> centre,
                    QSizeF size = defaultSize);

// The collapsed strip of `frame`: its top at the available top of the
// window's screen (else the primary) when snapping, else at the frame's top.
QRectF collapsedFrame(const StickyScreens& screens, const QRectF& frame, bool snapToTop);
// The expanded frame: the strip's top stays, the height comes back.
QRectF expandedFrame(const QRectF& collapsed, double expandedHeight);

// The origin of the next cascaded window of `size`: one step from the last
// placed or moved one, else just under the shade's logical frame, else near
// the primary screen's top-left corner.
QPointF nextCascadeOrigin(const StickyScreens& screens, std::optional<QPointF> lastOrigin, QSizeF size,
                          std::optional<QRectF> shadeFrame);

// The frame, or a moved copy that a user can reach: one that meets no
// screen's available area by at least 50 x 50 goes near the primary (else
// the first) screen's top-left corner, keeping its size.
QRectF clampedToScreen(const StickyScreens& screens, const QRectF& frame);

// The stored text of a frame, "{{x, y}, {w, h}}", and its lenient reading:
// the first four numbers in order, missing ones 0, no number at all an empty
// rectangle at (0, 0).
QString frameText(const QRectF& frame);
QRectF parseFrame(const QString& text);
// A stored size made usable: at least 1 px, at most what X11 can map; a
// value that is no number becomes `fallback`.
double usableLength(double value, double fallback);
// A stored frame made usable: coordinates within X11's range, sizes as above.
QRectF usableFrame(const QRectF& frame);

} // namespace StickyNoteGeometry
