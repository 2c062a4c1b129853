#include "PreviewProps.h"

#include "MirelNotes/Renderer/WYSIWYGRenderer.h"

void takeRenderInputs(WYSIWYGRenderer& renderer, const PreviewProps& props)
{
    renderer.setImageRoots(props.imageRoots);
    renderer.setImageIndex(props.imageIndex);
    renderer.setDocumentURL(props.documentURL);
    renderer.setRawMode(props.previewRawMode);
}
