#include "MirelNotes/Editor/BackgroundStyler.h"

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
    if (m_renderer.hasPendingStyling() && !m_timer.isActive())
        m_timer.start();
}

bool BackgroundStyler::isPending() const
{
    return m_renderer.hasPendingStyling();
}

void BackgroundStyler::styleVisible()
{
    if (m_styling || !m_renderer.hasPendingStyling())
        return;
    if (const std::optional<TextRange> visible = WYSIWYGRenderer::visibleNSRange(m_target))
        styleWithin(*visible, true);
}

void BackgroundStyler::styleBeforePaint()
{
    if (m_styling || !m_renderer.hasPendingStyling())
        return;
    if (const std::optional<TextRange> visible = WYSIWYGRenderer::visibleNSRange(m_target))
        styleWithin(*visible, false);
}

void BackgroundStyler::styleWithin(TextRange range, bool keepTopLine)
{
    if (keepTopLine) {
        keepingTopLine([&] { m_renderer.ensureStyled(m_target, range); });
        return;
    }
    m_styling = true;
    m_renderer.ensureStyled(m_target, range);
    m_styling = false;
}

// A screen's worth of text on either side, so that the scroll that brings
// the caret into view measures styled lines.
void BackgroundStyler::styleAroundCaret()
{
    if (m_styling || !m_renderer.hasPendingStyling())
        return;
    const std::optional<TextRange> viewport = m_target.viewportRange();
    const qsizetype reach = viewport ? viewport->length() : caretReachWithoutViewport;
    const qsizetype caret = m_target.caret();
    styleWithin({caret - reach, caret + reach}, true);
}

void BackgroundStyler::finish()
{
    m_timer.stop();
    if (!m_styling && m_renderer.hasPendingStyling())
        keepingTopLine([&] { m_renderer.finishStyling(m_target); });
}

// Below the viewport first; a slice that styled nothing (the text changed
// without a pass, which brings its own) ends the run.
void BackgroundStyler::slice()
{
    if (m_styling)
        return schedule();
    const std::optional<TextRange> viewport = m_target.viewportRange();
    bool styled = false;
    keepingTopLine([&] {
        styled = m_renderer.styleSlice(m_target, viewport ? viewport->start : 0, sliceBudgetMs);
    });
    if (styled)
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
        QScrollBar* bar = m_view.verticalScrollBar();
        bar->setValue(bar->value() + moved);
    }
    m_styling = false;
}
