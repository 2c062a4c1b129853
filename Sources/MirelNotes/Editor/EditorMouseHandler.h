#pragma once

#include "MirelNotesCore/Editing/EditorClicks.h"
#include "MirelNotesCore/Markdown/TextClusters.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

class EditorImagePass;
class EditorTextView;
struct DrawnImage;

// The presses that mean more than placing the caret: a press on an image's
// resize handle starts a resize drag, a press on an image opens the preview
// with all drawn images, a single press on a drawn checkbox toggles it (with
// its nested and parent boxes when tracking is on) as one undoable change;
// a double click reaches the view as its own event and selects text.
// Points are in content coordinates (the viewport's plus the scroll offset).
class EditorMouseHandler {
public:
    struct ResizeDrag {
        TextRange range;
        QString baseName;
        double startX = 0;
        double startWidth = 0;
    };

    EditorMouseHandler(EditorTextView& view, EditorImagePass& images);

    // True when the press was handled here (the text view must not see it).
    bool press(QPointF point);
    // A move with the button held: true while a resize drag runs.
    bool drag(QPointF point);
    // True when a drag ended here; a release always ends the drag.
    bool release();

    const std::optional<ResizeDrag>& resizeDrag() const { return m_drag; }

    // Usable drawn images: a range inside the current text.
    bool isUsable(const DrawnImage& image) const;
    // An image whose handle the view offers: usable, editable, an embed.
    bool hasHandle(const DrawnImage& image) const;
    // The checkbox whose hit box holds the point, among the visible runs.
    std::optional<EditorClicks::CheckboxHit> findCheckbox(QPointF point) const;
    static QRectF checkboxHitBox(const QRectF& glyphs);

private:
    bool startResize(const DrawnImage& image, QPointF point);
    void openPreview(const DrawnImage& clicked);
    void toggleCheckbox(const EditorClicks::CheckboxHit& hit);

    EditorTextView& m_view;
    EditorImagePass& m_images;
    std::optional<ResizeDrag> m_drag;
};
