#pragma once

#include "MirelNotesCore/Settings/PreferenceEnums.h"

#include <QList>
#include <QRectF>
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

private:
    ScreenLayout m_layout;
    double m_x;
    double m_width;
    double m_revealHeight;
};
