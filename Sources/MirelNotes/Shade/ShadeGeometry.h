#pragma once

#include "MirelNotesCore/Settings/PreferenceEnums.h"

#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QRegion>
#include <QSizeF>

#include <optional>

// One screen as the shade sees it, in Qt's global coordinates (y grows down):
// its whole frame and the part left by panels (`available`).
struct ScreenArea {
    QRectF frame;
    QRectF available;

    friend bool operator==(const ScreenArea&, const ScreenArea&) = default;
};

// The screens in QGuiApplication::screens() order, and which one is primary.
struct ScreenLayout {
    QList<ScreenArea> screens;
    std::optional<qsizetype> primary;

    bool isEmpty() const { return screens.isEmpty(); }
};

// The pull-tab settings that decide its size.
struct PullTabSettings {
    bool awningPullTab = false;
    AwningStyle awningStyle = AwningStyle::stripes;
    double awningTabWidth = 0;
    qint64 tabGroupVisibleCount = 0;
};

struct PullTabSize {
    QSizeF size;
    // A setting was out of range and was clamped (the caller logs it).
    bool clamped = false;
};

// Where the shade and its pull tab go, from the screens and the geometry the
// user chose (x, width, reveal height; 0 means "not chosen"). Pure: frames are
// QRectF with right = x + width; the caller rounds only when applying them.
// Every frame hangs from the top line: the top of the available area of the
// screen the shade belongs to. Without any screen there is no frame at all.
class ShadeGeometry {
public:
    // Every open frame is the reveal height plus this strip.
    static constexpr double bottomStrip = 18;
    // The largest window extent handed to the window system.
    static constexpr double maxExtent = 32767;

    // Rounds a logical frame for the window system, which wants whole pixels.
    static QRect toPixels(const QRectF& frame);

    ShadeGeometry(ScreenLayout layout, double storedX, double storedWidth, double storedRevealHeight);

    // The primary screen, else the first one.
    std::optional<ScreenArea> referenceScreen() const;
    std::optional<double> defaultShadeWidth() const;
    std::optional<double> defaultShadeX() const;
    // The stored width when above 0, else the default; at least 1.
    std::optional<double> effectiveWidth() const;
    // The stored x while a width is stored (the test is on the width), else the default.
    std::optional<double> effectiveX() const;
    // The first screen whose frame holds the shade's horizontal centre
    // (left <= centre < right), else the reference screen.
    std::optional<ScreenArea> screenForShade() const;
    std::optional<double> topLine() const;
    // The stored reveal height when above 0, else 0.62 of the shade's screen height.
    std::optional<double> openingRevealHeight() const;

    std::optional<QRectF> openFrame(double revealHeight) const;
    // The closed shade: its width and place on the top line, height 0.
    std::optional<QRectF> closedFrame() const;

    static PullTabSize pullTabSize(const PullTabSettings& settings);
    std::optional<double> pullTabX(double tabWidth) const;
    std::optional<QRectF> pullTabFrame(QSizeF tabSize) const;

    // After a screen change: a stored width fits the shade's screen less 40,
    // the stored x keeps the shade on it, and an open shade's reveal height
    // (the opening one) is at most 0.9 of the screen's height.
    struct Stored {
        double x = 0;
        double width = 0;
        double revealHeight = 0;
        friend bool operator==(const Stored&, const Stored&) = default;
    };
    std::optional<Stored> clampedToScreen(bool open) const;

    Stored stored() const { return {m_x, m_width, m_revealHeight}; }

    // The edges and corners of the open shade that a drag resizes.
    enum class Edge { left, right, bottom, bottomLeft, bottomRight };

    // The edge a press at `point` (widget coordinates, y down) takes, if any.
    // The lowest 18 px belong to the bottom strip and are never taken.
    static std::optional<Edge> edgeAt(QPointF point, QSizeF size);
    // The pixels where edgeAt finds an edge: the input mask of the overlay.
    static QRegion hitRegion(QSize size);
    // The zone that shows an edge's cursor, hover and highlight.
    static QRectF zone(Edge edge, QSizeF size);
    // The grip a bottom corner shows; empty for the other edges.
    static QPolygonF gripTriangle(Edge edge, QSizeF size);
    // One step of an edge drag: the frame at the press, the pointer's travel
    // since the press (y down) and Shift (which resizes about the centre).
    // Below the width floor the start width and x come back; the height has a
    // floor and the top stays on `topLine`.
    static QRectF edgeDragFrame(Edge edge, const QRectF& start, QPointF travel, bool shift, double topLine);

    // A pull-tab drag's reveal height: the start plus the downward travel,
    // at most 0.9 of the shade's screen height, then at least 20.
    std::optional<double> pulledRevealHeight(double startHeight, double deltaY) const;
    // The frame of a shade pulled open: x is the stored x when above 0 (this
    // test is on the x, not on the width), else the default.
    std::optional<QRectF> pulledFrame(double revealHeight) const;
    // The sidebar width a divider drag gives: at most 400, then at least 120.
    static double sidebarDragWidth(double startWidth, double deltaX);
    // A toolbar drag moves the shade freely, within what the window system takes.
    static double toolbarDragX(double startX, double deltaX);
    // The pull tab dragged sideways stays on the primary screen.
    std::optional<double> pullTabDragX(double startX, double deltaX, double tabWidth) const;
    // Where the shade goes after its tab was dragged to `tabX`: a width (the
    // default when none is stored) and an x centring it on the tab, kept on
    // the primary screen.
    std::optional<Stored> centredOnPullTab(double tabX, double tabWidth) const;
    // A resize key step of the open shade: width at least 400, reveal at most
    // 0.9 of the shade's screen height then at least 20, x about the centre
    // and kept on that screen.
    std::optional<Stored> resizedBy(double deltaW, double deltaH) const;
    // The same step on the titled window: top left kept, at least 400 x 200.
    static QRectF windowResizedBy(const QRectF& frame, double deltaW, double deltaH);

    // The titled window of window mode: centred on the primary screen,
    // 0.75 of it each way, at most 1000 x 700.
    std::optional<QRectF> windowModeFrame() const;
    // Where window mode leaves the shade: closed, on the primary screen's top line.
    std::optional<QRectF> windowModeExitFrame() const;

private:
    ScreenLayout m_layout;
    double m_x;
    double m_width;
    double m_revealHeight;
};
