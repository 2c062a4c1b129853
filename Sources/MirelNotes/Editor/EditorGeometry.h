#pragma once

#include "MirelNotesCore/Markdown/TextClusters.h"

#include <QRectF>

#include <optional>

class QTextEdit;

// Where text stands in an editor, in viewport coordinates (what the overlays,
// the toolbars and the pop-ups place themselves by).
class EditorGeometry {
public:
    explicit EditorGeometry(const QTextEdit& edit);

    // The caret rectangle at a position (clamped to the text).
    QRectF positionRect(qsizetype position) const;
    // The rectangle of the whole line (visual line) holding a position.
    QRectF lineRect(qsizetype position) const;
    // The characters shown in the viewport; none for an empty text.
    std::optional<TextRange> visibleRange() const;

private:
    qsizetype clamp(qsizetype position) const;

    const QTextEdit& m_edit;
};
