#include "MirelNotes/Preview/PreviewLineGeometry.h"

#include "MirelNotes/Preview/WholeNoteLineGeometry.h"
#include "MirelNotes/Preview/WholeNotePreviewView.h"
#include "MirelNotes/Preview/VisiblePartLineGeometry.h"
#include "MirelNotes/Preview/VisiblePartPreviewView.h"
#include "MirelNotes/Preview/VirtualLineGeometry.h"
#include "MirelNotes/Preview/VirtualTextPreviewView.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

std::unique_ptr<PreviewLineGeometry> PreviewLineGeometry::of(PreviewBackendView* backend)
{
    if (auto* wholeText = qobject_cast<WholeNotePreviewView*>(backend))
        return std::make_unique<WholeNoteLineGeometry>(*wholeText);
    if (auto* paragraphs = qobject_cast<VisiblePartPreviewView*>(backend))
        return std::make_unique<VisiblePartLineGeometry>(*paragraphs);
    if (auto* window = qobject_cast<VirtualTextPreviewView*>(backend))
        return std::make_unique<VirtualLineGeometry>(*window);
    return nullptr;
}

std::optional<qsizetype> PreviewLineGeometry::firstVisibleCharacter() const
{
    const std::vector<Fragment> fragments = visibleFragments();
    if (fragments.empty())
        return std::nullopt;
    return fragments.front().range.start;
}

double PreviewLineGeometry::viewportHeight() const
{
    const QAbstractScrollArea* area = view();
    return area ? area->viewport()->height() : 0;
}

double PreviewLineGeometry::scrollOffset() const
{
    const QAbstractScrollArea* area = view();
    return area ? area->verticalScrollBar()->value() : 0;
}

void PreviewLineGeometry::scrollTo(double y)
{
    if (QAbstractScrollArea* area = view())
        area->verticalScrollBar()->setValue(int(std::lround(y)));
}

void PreviewLineGeometry::centreOnOffset(qsizetype offset)
{
    if (const std::optional<double> middle = lineMiddle(offset))
        centreOnMiddle(*middle);
}

void PreviewLineGeometry::centreOnMiddle(double middle)
{
    scrollTo(std::max(0.0, middle - viewportHeight() / 2));
}
