#include "MirelNotes/Preview/MarkdownPreviewRouter.h"

#include "MirelNotes/Preview/PreviewBackendView.h"
#include "MirelNotes/Preview/WholeNotePreviewView.h"
#include "MirelNotes/Preview/VisiblePartPreviewView.h"
#include "MirelNotes/Preview/VirtualTextPreviewView.h"

#include <QVBoxLayout>

MarkdownPreviewRouter::MarkdownPreviewRouter(AppState& appState, const TextViewServices& services, QWidget* parent)
    : QWidget(parent)
    , m_appState(appState)
    , m_services(services)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

MarkdownPreviewRouter::~MarkdownPreviewRouter() = default;

std::unique_ptr<PreviewBackendView> MarkdownPreviewRouter::makeBackend(PreviewBackend backend,
                                                                       const PreviewProps& props, AppState& appState,
                                                                       const TextViewServices& services)
{
    switch (backend) {
    case PreviewBackend::wholeNote:
        return std::make_unique<WholeNotePreviewView>(props, appState, services);
    case PreviewBackend::visiblePart:
        return std::make_unique<VisiblePartPreviewView>(props, services);
    case PreviewBackend::virtualText:
        return std::make_unique<VirtualTextPreviewView>(props, appState, services);
    }
    return std::make_unique<WholeNotePreviewView>(props, appState, services);
}

void MarkdownPreviewRouter::setProps(const PreviewProps& props)
{
    if (!m_view || m_backend != props.backend) {
        std::unique_ptr<PreviewBackendView> view = makeBackend(props.backend, props, m_appState, m_services);
        delete m_view;
        m_view = view.release();
        m_view->setParent(this);
        layout()->addWidget(m_view);
        m_backend = props.backend;
    }
    m_view->setProps(props);
}
