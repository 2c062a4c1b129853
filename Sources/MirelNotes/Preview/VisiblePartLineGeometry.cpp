/*
 * Finds where the note's lines stand on screen and scrolls a chosen one to the middle, reading the
 * text view's paragraph layouts through `PreviewGeometry`. It holds just a guarded pointer to the
 * view, so once the view is destroyed queries give empty results and the other calls do nothing.
 */
#include "MirelNotes/Preview/VisiblePartLineGeometry.h"

#include "MirelNotes/Preview/VisiblePartTextView.h"
#include "MirelNotes/Preview/VisiblePartPreviewView.h"

#include <algorithm>
#include <cmath>

namespace {
// Centring measures again at most this many times: each pass lays out the
// paragraphs around the new position, whose real heights move the line.
constexpr int centringPasses = 3;
} // namespace

VisiblePartLineGeometry::VisiblePartLineGeometry(VisiblePartPreviewView& backend)
    : m_view(&backend.textView())
{
}

QAbstractScrollArea* VisiblePartLineGeometry::view() const
{
    return m_view;
}

QString VisiblePartLineGeometry::text() const
{
    return m_view ? m_view->text() : QString();
}

std::vector<PreviewLineGeometry::Fragment> VisiblePartLineGeometry::visibleFragments() const
{
    std::vector<Fragment> out;
    if (!m_view || m_view->text().isEmpty())
        return out;
    const double top = scrollOffset();
    const double bottom = top + viewportHeight();
    const PreviewGeometry geometry = m_view->geometry();
    const auto paragraphs = geometry.paragraphsIn(top, bottom);
    if (!paragraphs)
        return out;
    // The empty place after a final line feed holds no line of the note.
    const qsizetype count = m_view->layouts().count();
    const bool endsInLineFeed = count > 1 && m_view->layouts().range(count - 1).isEmpty();
    // Both ends of the span are inclusive. With three paragraphs of which the last is empty, the
    // loop stops at index 1.
    const qsizetype last = std::min(paragraphs->second, endsInLineFeed ? count - 2 : count - 1);
    for (qsizetype index = paragraphs->first; index <= last; ++index) {
        for (const PreviewGeometry::LineBox& line : geometry.lineBoxes(index)) {
            // The span holds whole paragraphs, so a paragraph cut by the viewport's edge also
            // yields lines outside it; a line that merely touches an edge is left out. A line
            // partly scrolled off the top gets a negative top.
            if (line.rect.bottom() <= top || line.rect.top() >= bottom)
                continue;
            out.push_back({line.rect.top() - top, line.rect.height(), line.range});
        }
    }
    return out;
}

std::optional<double> VisiblePartLineGeometry::lineMiddle(qsizetype offset) const
{
    if (!m_view || m_view->layouts().count() == 0)
        return std::nullopt;
    const qsizetype at = std::clamp(offset, qsizetype(0), m_view->text().size());
    const PreviewGeometry geometry = m_view->geometry();
    const std::vector<PreviewGeometry::LineBox> lines = geometry.lineBoxes(m_view->layouts().indexAt(at));
    // Range ends are exclusive, so an offset where a line wraps belongs to the line after the
    // wrap. An offset at the very end of the text matches no line and falls back to the last one.
    const auto holder = std::find_if(lines.begin(), lines.end(), [at](const PreviewGeometry::LineBox& line) {
        return at < line.range.end;
    });
    const PreviewGeometry::LineBox& line = holder == lines.end() ? lines.back() : *holder;
    return line.rect.center().y();
}

void VisiblePartLineGeometry::centreOnOffset(qsizetype offset)
{
    for (int pass = 0; pass < centringPasses; ++pass) {
        const std::optional<double> middle = lineMiddle(offset);
        if (!middle)
            return;
        const double before = scrollOffset();
        centreOnMiddle(*middle);
        // A move below one pixel means the position has settled or the scroll bar is at its limit,
        // so another pass would change nothing.
        if (std::abs(scrollOffset() - before) < 1)
            return;
    }
}

int VisiblePartLineGeometry::leftMargin() const
{
    return m_view ? m_view->leftViewportMargin() : 0;
}

void VisiblePartLineGeometry::setLeftMargin(int width)
{
    if (m_view)
        m_view->setLeftViewportMargin(width);
}

void VisiblePartLineGeometry::watchLayout(QObject* receiver, std::function<void()> moved) const
{
    // With `receiver` as context, the connection ends when either it or the view is destroyed.
    if (m_view)
        QObject::connect(m_view.data(), &VisiblePartTextView::laidOut, receiver, std::move(moved));
}
