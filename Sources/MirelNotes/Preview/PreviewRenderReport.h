#pragma once

class PreviewBackendView;
class QObject;

// Which rendererDidRender posts belong to a preview: every back end renders
// through one text view of its own, the sender of its posts. The virtual back
// end's text view sits inside its scroll area and posts twice per load (the
// renderer's own post and the window's); both come from that text view.
namespace PreviewRenderReport {

// The back end's text view; null without a back end.
QObject* textViewOf(const PreviewBackendView* backend);
// Whether a post from `sender` reports a render of this back end.
bool isFrom(const PreviewBackendView* backend, const QObject* sender);

} // namespace PreviewRenderReport
