#include "MirelNotes/Preview/VirtualLineGeometry.h"

#include "MirelNotes/Drawing/DocumentGeometry.h"
#include "MirelNotes/Preview/PreviewTextView.h"
#include "MirelNotes/Preview/VirtualDocumentView.h"
#include "MirelNotes/Preview/VirtualTextPreviewView.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextDocument>

#include <algorithm>

VirtualLineGeometry::VirtualLineGeometry(VirtualTextPreviewView& backend)
    : m_backend(&backend)
{
}

QAbstractScrollArea* VirtualLineGeometry::view() const
{
    return m_backend ? m_backend->scrollArea() : nullptr;
}

QString VirtualLineGeometry::text() const
{
    return m_backend ? m_backend->fullText() : QString();
}

double VirtualLineGeometry::windowTop() const
{
    const PreviewTextView& textView = m_backend->textView();
    return textView.viewport()->mapTo(&m_backend->documentView(), QPoint(0, 0)).y()
        - textView.verticalScrollBar()->value();
}

std::vector<PreviewLineGeometry::Fragment> VirtualLineGeometry::visibleFragments() const
{
    std::vector<Fragment> out;
    if (!m_backend || !m_backend->loadedLines() || m_backend->textView().document()->isEmpty())
        return out;
    QTextDocument& document = *m_backend->textView().document();
    const double top = scrollOffset() - windowTop();
    const double bottom = top + viewportHeight();
    if (bottom <= 0 || top >= document.size().height())
        return out;
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    const int first = layout->hitTest(QPointF(0, std::max(top, 0.0)), Qt::FuzzyHit);
    const int last = layout->hitTest(QPointF(0, std::max(top, bottom - 1)), Qt::FuzzyHit);
    if (first < 0 || last < 0)
        return out;
    const qsizetype start = m_backend->windowStart();
    const DocumentGeometry geometry(document);
    for (const TextGeometry::Line& line : geometry.lines({std::min(first, last), std::max(first, last) + 1})) {
        if (line.rect.bottom() <= top || line.rect.top() >= bottom)
            continue;
        out.push_back({line.rect.top() - top, line.rect.height(),
                       {start + line.range.start, start + line.range.end}});
    }
    return out;
}

std::optional<qsizetype> VirtualLineGeometry::inWindow(qsizetype offset) const
{
    const std::optional<VirtualWindow::Lines>& loaded = m_backend->loadedLines();
    if (!loaded)
        return std::nullopt;
    const VirtualLines& lines = m_backend->virtualLines();
    const qsizetype start = lines.start(loaded->start);
    const qsizetype end = lines.start(loaded->end);
    const bool last = loaded->end >= lines.count();
    if (offset < start || offset > end || (offset == end && !last))
        return std::nullopt;
    return offset - start;
}

std::optional<double> VirtualLineGeometry::lineMiddle(qsizetype offset) const
{
    if (!m_backend || m_backend->fullText().isEmpty())
        return std::nullopt;
    const qsizetype at = std::clamp(offset, qsizetype(0), m_backend->fullText().size());
    const std::optional<qsizetype> local = inWindow(at);
    if (!local)
        return m_backend->estimatedLineMiddle(at);
    const DocumentGeometry geometry(*m_backend->textView().document());
    const std::vector<TextGeometry::Line> lines = geometry.lines({*local, *local});
    if (lines.empty())
        return m_backend->estimatedLineMiddle(at);
    return windowTop() + lines.front().rect.center().y();
}

// The window holds the line's place in the note: the view loads and places
// the line's window before it scrolls.
void VirtualLineGeometry::centreOnOffset(qsizetype offset)
{
    if (m_backend)
        m_backend->centreOnOffset(offset);
}

int VirtualLineGeometry::leftMargin() const
{
    return m_backend ? m_backend->leftMargin() : 0;
}

void VirtualLineGeometry::setLeftMargin(int width)
{
    if (m_backend)
        m_backend->setLeftMargin(width);
}

void VirtualLineGeometry::watchLayout(QObject* receiver, std::function<void()> moved) const
{
    if (!m_backend)
        return;
    QObject::connect(m_backend.data(), &VirtualTextPreviewView::windowPlaced, receiver, moved);
    QObject::connect(m_backend->textView().document()->documentLayout(), &QAbstractTextDocumentLayout::update,
                     receiver, moved);
}
