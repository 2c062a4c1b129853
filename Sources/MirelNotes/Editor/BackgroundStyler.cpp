#include "MirelNotes/Editor/BackgroundStyler.h"

#include "MirelNotes/Editor/EditorDocumentLayout.h"
#include "MirelNotes/Renderer/RenderTarget.h"
#include "MirelNotes/Renderer/WYSIWYGRenderer.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>

#include <cmath>

namespace {

// Around a caret when the view cannot say how much a screen holds.
constexpr qsizetype caretReachWithoutViewport = 8 * 1024;

} // namespace

BackgroundStyler::BackgroundStyler(QTextEdit& view, WYSIWYGRenderer& renderer, RenderTarget& target)
    : m_view(view)
    , m_renderer(renderer)
    , m_target(target)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { slice(); });
    QObject::connect(&m_renderer, &WYSIWYGRenderer::stylingPending, &m_timer, [this] { schedule(); });
}

void BackgroundStyler::schedule()
{
    if ((m_renderer.hasPendingStyling() || isLayoutPending()) && !m_timer.isActive())
        m_timer.start();
}

bool BackgroundStyler::isPending() const
{
    return m_renderer.hasPendingStyling();
}

bool BackgroundStyler::isLayoutPending() const
{
    const EditorDocumentLayout* documentLayout = layout();
    return documentLayout && documentLayout->estimatedBlocks() > 0;
}

EditorDocumentLayout* BackgroundStyler::layout() const
{
    return qobject_cast<EditorDocumentLayout*>(m_view.document()->documentLayout());
}

void BackgroundStyler::styleVisible()
{
    if (m_styling || !(m_renderer.hasPendingStyling() || isLayoutPending()))
        return;
    if (const std::optional<TextRange> visible = WYSIWYGRenderer::visibleNSRange(m_target))
        styleWithin(*visible, true);
}

void BackgroundStyler::styleBeforePaint()
{
    if (m_styling || !(m_renderer.hasPendingStyling() || isLayoutPending()))
        return;
    if (const std::optional<TextRange> visible = WYSIWYGRenderer::visibleNSRange(m_target))
        styleWithin(*visible, false);
}

// What is styled for the view is laid out too: a paint or the scroll that
// brings the caret into view then measures the lines it will show.
void BackgroundStyler::styleWithin(TextRange range, bool keepTopLine)
{
    const auto style = [&] {
        m_renderer.ensureStyled(m_target, range);
        if (EditorDocumentLayout* documentLayout = layout())
            documentLayout->layOutBetween(int(range.start), int(range.end), !keepTopLine);
    };
    if (keepTopLine) {
        keepingTopLine(style);
        return;
    }
    m_styling = true;
    style();
    m_styling = false;
}

// A screen's worth of text on either side, so that the scroll that brings
// the caret into view measures styled lines.
void BackgroundStyler::styleAroundCaret()
{
    if (m_styling || !(m_renderer.hasPendingStyling() || isLayoutPending()))
        return;
    const std::optional<TextRange> viewport = m_target.viewportRange();
    const qsizetype reach = viewport ? viewport->length() : caretReachWithoutViewport;
    const qsizetype caret = m_target.caret();
    styleWithin({caret - reach, caret + reach}, true);
}

// Below the viewport first. Styling goes first (a styled paragraph is laid
// out once); a slice that styled nothing (the text changed without a pass,
// which brings its own) lays out, and when nothing is estimated either the
// run ends.
void BackgroundStyler::slice()
{
    if (m_styling)
        return schedule();
    const std::optional<TextRange> viewport = m_target.viewportRange();
    const qsizetype from = viewport ? viewport->start : 0;
    bool worked = false;
    EditorDocumentLayout* documentLayout = layout();
    if (documentLayout)
        documentLayout->setSizeReportsDeferred(true);
    keepingTopLine([&] {
        worked = m_renderer.styleSlice(m_target, from, sliceBudgetMs);
        if (!worked && isLayoutPending()) {
            documentLayout->layOutSome(m_view.document()->findBlock(int(from)).blockNumber(), sliceBudgetMs);
            worked = true;
        }
    });
    if (documentLayout) {
        documentLayout->setSizeReportsDeferred(false);
        if (!isPending() && !isLayoutPending())
            documentLayout->reportSize();
    }
    if (worked)
        schedule();
}

// Styled lines above the viewport grow or shrink; the scroll position
// follows them, so the text the user reads does not move.
void BackgroundStyler::keepingTopLine(const std::function<void()>& style)
{
    m_styling = true;
    const QAbstractTextDocumentLayout* layout = m_view.document()->documentLayout();
    const QTextBlock top = m_view.cursorForPosition(QPoint(0, 0)).block();
    const double before = layout->blockBoundingRect(top).top();
    style();
    const int moved = int(std::lround(layout->blockBoundingRect(top).top() - before));
    if (moved != 0) {
        // The scroll bar's range first, or the new value may not fit it.
        if (EditorDocumentLayout* documentLayout = this->layout())
            documentLayout->reportSize();
        QScrollBar* bar = m_view.verticalScrollBar();
        bar->setValue(bar->value() + moved);
    }
    m_styling = false;
}
