#pragma once

#include <QCursor>
#include <QPointF>

#include <optional>

class EditorImagePass;
class EditorMouseHandler;
class EditorTextView;

// The pointer over the editor without a button held, first match wins: an
// image's resize handle wears the diagonal resize cursor, an image the
// magnifying glass (and becomes the hovered image, or GIF, the image pass
// badges), a checkbox the pointing hand, anything else the I-beam. The
// cursor is set only when it changes. Qt has no cursor rectangles: this
// move rule alone decides, so the glass shows over images in editable views
// too. Points are in content coordinates.
class EditorHoverTracker {
public:
    EditorHoverTracker(EditorTextView& view, EditorImagePass& images, EditorMouseHandler& clicks);

    // True when the move was taken here (the text view need not see it).
    bool move(QPointF point);
    // The pointer left the view: no hovered image or GIF.
    void leave();

    bool cursorOverCheckbox() const { return m_overCheckbox; }
    // The magnifying glass: a 22 × 22 symbol with its hot spot at (10, 12).
    static const QCursor& magnifyingGlassCursor();

private:
    void setCursor(const QCursor& cursor);

    EditorTextView& m_view;
    EditorImagePass& m_images;
    EditorMouseHandler& m_clicks;
    bool m_overCheckbox = false;
    std::optional<Qt::CursorShape> m_shape;
};
