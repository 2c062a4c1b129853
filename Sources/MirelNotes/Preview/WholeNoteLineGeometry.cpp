/*
 * Answers line questions about a preview whose whole note sits in one text document, by asking
 * that document's layout. Hit tests at the viewport's top and bottom narrow the text to a
 * character range, and only that range is turned into line rectangles. Back end and text view are
 * held through guarded pointers, so calls made after either is destroyed give empty answers.
 */
#include "MirelNotes/Preview/WholeNoteLineGeometry.h"

#include "MirelNotes/Drawing/DocumentGeometry.h"
#include "MirelNotes/Preview/PreviewTextView.h"
#include "MirelNotes/Preview/WholeNotePreviewView.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

#include <algorithm>

WholeNoteLineGeometry::WholeNoteLineGeometry(WholeNotePreviewView& backend)
    : m_backend(&backend)
    , m_view(&backend.textView())
{
}

QAbstractScrollArea* WholeNoteLineGeometry::view() const
{
    return m_view;
}

QString WholeNoteLineGeometry::text() const
{
    return m_backend && m_view ? m_backend->shownText() : QString();
}

// The characters from the line at the viewport's top to the line at its
// bottom, found by hit tests, so that a long paragraph is not walked whole.
std::optional<TextRange> WholeNoteLineGeometry::visibleCharacters() const
{
    if (!m_view || m_view->document()->isEmpty())
        return std::nullopt;
    QAbstractTextDocumentLayout* layout = m_view->document()->documentLayout();
    const double top = scrollOffset();
    const double bottom = top + viewportHeight();
    const int first = layout->hitTest(QPointF(0, top), Qt::FuzzyHit);
    // One pixel above the bottom edge, so a line starting exactly there is not hit; the max keeps
    // a viewport of zero height from probing above its top.
    const int last = layout->hitTest(QPointF(0, std::max(top, bottom - 1)), Qt::FuzzyHit);
    if (first < 0 || last < 0)
        return std::nullopt;
    // The end is exclusive: hits at 120 and 480 give 120 to 481, which still touches the last
    // line.
    return TextRange{std::min(first, last), std::max(first, last) + 1};
}

std::vector<PreviewLineGeometry::Fragment> WholeNoteLineGeometry::visibleFragments() const
{
    std::vector<Fragment> out;
    const std::optional<TextRange> range = visibleCharacters();
    if (!range)
        return out;
    const double top = scrollOffset();
    const double bottom = top + viewportHeight();
    const DocumentGeometry geometry(*m_view->document());
    for (const TextGeometry::Line& line : geometry.lines(*range)) {
        // Lines that merely touch an edge are dropped. With top 100, a line spanning 80 to 100
        // goes, while one starting at 90 is reported at -10.
        if (line.rect.bottom() <= top || line.rect.top() >= bottom)
            continue;
        out.push_back({line.rect.top() - top, line.rect.height(), line.range});
    }
    return out;
}

std::optional<double> WholeNoteLineGeometry::lineMiddle(qsizetype offset) const
{
    if (!m_view)
        return std::nullopt;
    const DocumentGeometry geometry(*m_view->document());
    const std::vector<TextGeometry::Line> lines = geometry.lines({offset, offset});
    if (lines.empty())
        return std::nullopt;
    // In document coordinates, unlike the fragments, which are relative to the viewport's top.
    return lines.front().rect.center().y();
}

int WholeNoteLineGeometry::leftMargin() const
{
    return m_view ? m_view->leftViewportMargin() : 0;
}

void WholeNoteLineGeometry::setLeftMargin(int width)
{
    if (m_view)
        m_view->setLeftViewportMargin(width);
}

void WholeNoteLineGeometry::watchLayout(QObject* receiver, std::function<void()> moved) const
{
    // Bound to the current layout object, and dropped when the receiver is destroyed.
    if (m_view)
        QObject::connect(m_view->document()->documentLayout(), &QAbstractTextDocumentLayout::update, receiver,
                         std::move(moved));
}
