#pragma once

#include <QColor>
#include <QLabel>
#include <QPointer>

class EditorTextView;

// The pencil beside the first line: a child label of the editor's viewport,
// shown only while the caret is on line 1 of a non-empty note that can be
// edited and is not shown raw. Made on first use; lives with the editor.
class GutterIcon {
public:
    explicit GutterIcon(EditorTextView& view);

    void update();
    // The label, once made.
    const QLabel* label() const { return m_label; }

    static constexpr int side = 16;

private:
    bool shouldShow() const;
    void hide();
    // Paints the pencil again only when its colour or the screen's pixel
    // ratio changed: a scroll moves the label and keeps its picture.
    void paintPencil(const QColor& color, qreal ratio);

    EditorTextView& m_view;
    QPointer<QLabel> m_label;
    QColor m_paintedColor;
    qreal m_paintedRatio = 0;
};
