#include "MirelNotes/Preview/PreviewRenderReport.h"

#include "MirelNotes/Preview/PreviewBackendView.h"
#include "MirelNotes/Preview/PreviewTextView.h"
#include "MirelNotes/Preview/VisiblePartTextView.h"
#include "MirelNotes/Preview/WholeNotePreviewView.h"
#include "MirelNotes/Preview/VisiblePartPreviewView.h"
#include "MirelNotes/Preview/VirtualTextPreviewView.h"

namespace PreviewRenderReport {

QObject* textViewOf(const PreviewBackendView* backend)
{
    if (const auto* wholeText = qobject_cast<const WholeNotePreviewView*>(backend))
        return &wholeText->textView();
    if (const auto* newer = qobject_cast<const VisiblePartPreviewView*>(backend))
        return &newer->textView();
    if (const auto* windowed = qobject_cast<const VirtualTextPreviewView*>(backend))
        return &windowed->textView();
    return nullptr;
}

bool isFrom(const PreviewBackendView* backend, const QObject* sender)
{
    const QObject* textView = textViewOf(backend);
    return textView && textView == sender;
}

} // namespace PreviewRenderReport
