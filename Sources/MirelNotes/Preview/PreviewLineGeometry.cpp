#include "MirelNotes/Preview/PreviewLineGeometry.h"

#include "MirelNotes/Drawing/DocumentGeometry.h"
#include "MirelNotes/Preview/PreviewTextView.h"
#include "MirelNotes/Preview/TextKit1PreviewView.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

PreviewLineGeometry::PreviewLineGeometry(TextKit1PreviewView& backend)
    : m_backend(&backend)
    , m_view(&backend.textView())
{
}

std::unique_ptr<PreviewLineGeometry> PreviewLineGeometry::of(PreviewBackendView* backend)
{
    auto* wholeText = qobject_cast<TextKit1PreviewView*>(backend);
    if (!wholeText)
        return nullptr;
    return std::make_unique<PreviewLineGeometry>(*wholeText);
}

PreviewTextView* PreviewLineGeometry::view() const
{
    return m_view;
}

QString PreviewLineGeometry::text() const
{
    return m_backend && m_view ? m_backend->shownText() : QString();
}

double PreviewLineGeometry::scrollOffset() const
{
    return m_view ? m_view->verticalScrollBar()->value() : 0;
}

double PreviewLineGeometry::viewportHeight() const
{
    return m_view ? m_view->viewport()->height() : 0;
}

// The characters from the line at the viewport's top to the line at its
// bottom, found by hit tests, so that a long paragraph is not walked whole.
std::optional<TextRange> PreviewLineGeometry::visibleCharacters() const
{
    if (!m_view || m_view->document()->isEmpty())
        return std::nullopt;
    QAbstractTextDocumentLayout* layout = m_view->document()->documentLayout();
    const double top = scrollOffset();
    const double bottom = top + viewportHeight();
    const int first = layout->hitTest(QPointF(0, top), Qt::FuzzyHit);
    const int last = layout->hitTest(QPointF(0, std::max(top, bottom - 1)), Qt::FuzzyHit);
    if (first < 0 || last < 0)
        return std::nullopt;
    return TextRange{std::min(first, last), std::max(first, last) + 1};
}

std::vector<PreviewLineGeometry::Fragment> PreviewLineGeometry::visibleFragments() const
{
    std::vector<Fragment> out;
    const std::optional<TextRange> range = visibleCharacters();
    if (!range)
        return out;
    const double top = scrollOffset();
    const double bottom = top + viewportHeight();
    const DocumentGeometry geometry(*m_view->document());
    for (const TextGeometry::Line& line : geometry.lines(*range)) {
        if (line.rect.bottom() <= top || line.rect.top() >= bottom)
            continue;
        out.push_back({line.rect.top() - top, line.rect.height(), line.range});
    }
    return out;
}

std::optional<qsizetype> PreviewLineGeometry::firstVisibleCharacter() const
{
    const std::vector<Fragment> fragments = visibleFragments();
    if (fragments.empty())
        return std::nullopt;
    return fragments.front().range.start;
}

std::optional<double> PreviewLineGeometry::lineMiddle(qsizetype offset) const
{
    if (!m_view)
        return std::nullopt;
    const DocumentGeometry geometry(*m_view->document());
    const std::vector<TextGeometry::Line> lines = geometry.lines({offset, offset});
    if (lines.empty())
        return std::nullopt;
    return lines.front().rect.center().y();
}

void PreviewLineGeometry::scrollTo(double y)
{
    if (m_view)
        m_view->verticalScrollBar()->setValue(int(std::lround(y)));
}

void PreviewLineGeometry::centreOnOffset(qsizetype offset)
{
    if (const std::optional<double> middle = lineMiddle(offset))
        scrollTo(std::max(0.0, *middle - viewportHeight() / 2));
}

int PreviewLineGeometry::leftMargin() const
{
    return m_view ? m_view->leftViewportMargin() : 0;
}

void PreviewLineGeometry::setLeftMargin(int width)
{
    if (m_view)
        m_view->setLeftViewportMargin(width);
}
