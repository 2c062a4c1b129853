#pragma once

#include "MirelNotes/Drawing/DrawList.h"
#include "MirelNotesCore/Markdown/TextClusters.h"
#include "MirelNotesCore/Rendering/TextAttributes.h"

#include <QRectF>

#include <vector>

class VisiblePartTextView;
class QPainter;
struct PaintContext;

// The newer preview's drawing pass, in order: the background; callout,
// code-block and inline-code backgrounds; the text; then rules, checkboxes,
// bullets, tables, images, emoji, callout icons and code-block labels. Every
// pass reads only the runs of the paragraphs that meet the viewport, so a
// long note costs no more to draw than its visible part. Raw mode draws the
// background and the text only.
//
// The decorations are the editor's shared passes run over this view's own
// layout; their shapes are recorded (lastFrame) and replayed on the painter.
class PreviewPainter {
public:
    explicit PreviewPainter(VisiblePartTextView& view);

    // Draws in document coordinates (the painter is translated by the scroll).
    void paint(QPainter& painter, const QRectF& dirty);
    // The shapes the shared passes drew in the last paint.
    const DrawList& lastFrame() const { return m_frame; }

    // A run of one key's value over the visible range, with the union of its
    // paragraphs' rectangles.
    struct Run {
        AttributeValue value;
        TextRange range;
        QRectF rect;
    };
    std::vector<Run> visibleRuns(AttributeKey key) const;

private:
    void runSharedPasses(QPainter& painter, const QRectF& dirty, bool backgrounds);
    void drawImages(QPainter& painter) const;
    void drawEmoji(QPainter& painter) const;

    VisiblePartTextView& m_view;
    DrawList m_frame;
};
