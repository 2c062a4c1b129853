#include "MirelNotes/Preview/MarkdownPreviewRouter.h"

#include "MirelNotes/Preview/PreviewBackendView.h"
#include "MirelNotes/Preview/TextKit1PreviewView.h"
#include "MirelNotes/Preview/TextKit2PreviewView.h"
#include "MirelNotes/Preview/VirtualTextPreviewView.h"

#include <QVBoxLayout>

MarkdownPreviewRouter::MarkdownPreviewRouter(AppState& appState, ImageLoader& images, QWidget* parent)
    : QWidget(parent)
    , m_appState(appState)
    , m_images(images)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

MarkdownPreviewRouter::~MarkdownPreviewRouter() = default;

std::unique_ptr<PreviewBackendView> MarkdownPreviewRouter::makeBackend(PreviewBackend backend,
                                                                       const PreviewProps& props, AppState& appState,
                                                                       ImageLoader& images)
{
    switch (backend) {
    case PreviewBackend::textKit1:
        return std::make_unique<TextKit1PreviewView>(props, appState, images);
    case PreviewBackend::textKit2:
        return std::make_unique<TextKit2PreviewView>(props, images);
    case PreviewBackend::virtualText:
        return std::make_unique<VirtualTextPreviewView>(props, appState, images);
    }
    return std::make_unique<TextKit1PreviewView>(props, appState, images);
}

void MarkdownPreviewRouter::setProps(const PreviewProps& props)
{
    if (!m_view || m_backend != props.backend) {
        std::unique_ptr<PreviewBackendView> view = makeBackend(props.backend, props, m_appState, m_images);
        delete m_view;
        m_view = view.release();
        m_view->setParent(this);
        layout()->addWidget(m_view);
        m_backend = props.backend;
    }
    m_view->setProps(props);
}
