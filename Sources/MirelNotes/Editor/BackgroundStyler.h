#pragma once

#include "MirelNotesCore/Markdown/TextClusters.h"

#include <QTimer>

#include <functional>

class EditorDocumentLayout;
class QTextEdit;
class RenderTarget;
class WYSIWYGRenderer;

// Drives the renderer's styling in steps for one editor view. What a long
// note's first pass left is styled in short slices on the event loop's idle
// turns (a 0 ms timer, a few milliseconds a slice, so a key or a click waits
// at most one slice), the text below the viewport first; then the paragraphs
// the document layout has only estimated are laid out the same way. What the view is
// about to show or use is styled at once: the viewport and a screen around it
// before a scroll, a resize or a paint shows it, the caret's surroundings
// when the caret moves (the table and pop-up passes read the styles there).
// Styling above the viewport keeps its first line where it was on screen.
class BackgroundStyler {
public:
    static constexpr double sliceBudgetMs = 4;

    BackgroundStyler(QTextEdit& view, WYSIWYGRenderer& renderer, RenderTarget& target);
    BackgroundStyler(const BackgroundStyler&) = delete;
    BackgroundStyler& operator=(const BackgroundStyler&) = delete;

    // Slices follow while anything is pending (the renderer says so) or
    // estimated.
    void schedule();
    void styleVisible();
    // As styleVisible, without scrolling: a paint may not scroll its view.
    void styleBeforePaint();
    void styleAroundCaret();
    bool isPending() const;
    // True while the layout holds estimated paragraphs.
    bool isLayoutPending() const;

private:
    void slice();
    void keepingTopLine(const std::function<void()>& style);
    EditorDocumentLayout* layout() const;
    void styleWithin(TextRange range, bool keepTopLine);

    QTextEdit& m_view;
    WYSIWYGRenderer& m_renderer;
    RenderTarget& m_target;
    QTimer m_timer;
    bool m_styling = false;
};
