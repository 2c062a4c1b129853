#pragma once

#include "MirelNotes/Drawing/DrawList.h"
#include "MirelNotes/Drawing/GutterStripeCache.h"
#include "MirelNotes/Drawing/PaintContext.h"

#include <QMetaObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>

class AppPreferences;
class EditorTextView;
class GutterIcon;
class QPainter;
class QPaintEvent;

// The editor's drawing around the text, in a fixed order:
//   1. under the text (not in raw mode): callout, code-block and inline-code
//      backgrounds;
//   2. the text (QTextEdit's own paint);
//   3. over it: the gutter (stripes and line numbers), the caret-line bar,
//      whitespace marks, and outside raw mode rules, checkboxes, bullets,
//      tables, images, emoji, callout icons and code-block language labels.
// What each mode shows is DrawingModeTable's. Every pass records its shapes in
// the frame's DrawList and the list is replayed on the painter as it grows, so
// a pass that needs the painter itself (the images) still draws in its place.
// A pass that finds nothing to draw (no layout, empty text, a value of the
// wrong type) adds nothing; the others still run.
class EditorDrawing {
public:
    // A pass: reads the context, appends its shapes. It may also paint on the
    // painter directly (in document coordinates, clipped to the dirty area).
    using Pass = std::function<void(QPainter& painter, const PaintContext& context, DrawList& shapes)>;

    explicit EditorDrawing(EditorTextView& view);
    ~EditorDrawing();

    // The three steps; paintText is QTextEdit's own paintEvent.
    void paint(QPaintEvent* event, const std::function<void(QPaintEvent*)>& paintText);

    // The slots of the inline images and of the emoji, run in that order
    // after the tables and before the callout icons, outside raw mode only.
    // Empty until the image drawing fills them.
    void setImagePass(Pass pass) { m_imagePass = std::move(pass); }
    void setEmojiPass(Pass pass) { m_emojiPass = std::move(pass); }

    // The shapes of the last paint, in drawing order.
    const DrawList& lastFrame() const { return m_lastFrame; }

    // Shows, places or hides the pencil beside the first line.
    void updateGutterIcon();

private:
    struct Frame;
    // The settings the passes read, kept between paints while nothing they
    // come from changes: the settings object, the view's accent group and its
    // gutter colour.
    struct SettingsSource {
        QPointer<const AppPreferences> prefs;
        std::optional<qint64> accentGroup;
        QColor gutterAccent;
        bool operator==(const SettingsSource&) const = default;
    };
    const DrawingSettings& settings();
    void forgetSettings();
    std::unique_ptr<Frame> makeFrame(const QRect& viewportDirty);
    // The characters whose marks a paint of dirty (document coordinates) draws.
    static std::optional<TextRange> decoratedRange(const TextGeometry& geometry, const QRectF& visible,
                                                   const QRectF& dirty);
    void paintBackgrounds(const PaintContext& context);
    void paintOverlays(const PaintContext& context);
    void runPass(QPainter& painter, const PaintContext& context, const Pass& pass);
    QPointF scrollOffset() const;

    EditorTextView& m_view;
    Pass m_imagePass;
    Pass m_emojiPass;
    DrawList m_lastFrame;
    std::unique_ptr<GutterIcon> m_gutterIcon;
    GutterStripeCache m_stripes;
    std::optional<DrawingSettings> m_settings;
    SettingsSource m_settingsSource;
    QMetaObject::Connection m_settingsChanged;
};
