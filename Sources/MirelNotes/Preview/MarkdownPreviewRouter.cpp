#include "MirelNotes/Preview/MarkdownPreviewRouter.h"

#include "MirelNotes/Preview/PreviewBackendView.h"
#include "MirelNotes/Preview/TextKit1PreviewView.h"
#include "MirelNotes/Preview/TextKit2PreviewView.h"
#include "MirelNotes/Preview/VirtualTextPreviewView.h"

#include <QVBoxLayout>

MarkdownPreviewRouter::MarkdownPreviewRouter(AppState& appState, QWidget* parent)
    : QWidget(parent)
    , m_appState(appState)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

MarkdownPreviewRouter::~MarkdownPreviewRouter() = default;

std::unique_ptr<PreviewBackendView> MarkdownPreviewRouter::makeBackend(PreviewBackend backend,
                                                                       const PreviewProps& props, AppState& appState)
{
    switch (backend) {
    case PreviewBackend::textKit1:
        return std::make_unique<TextKit1PreviewView>(props, appState);
    case PreviewBackend::textKit2:
        return std::make_unique<TextKit2PreviewView>(props);
    case PreviewBackend::virtualText:
        return std::make_unique<VirtualTextPreviewView>(props, appState);
    }
    return std::make_unique<TextKit1PreviewView>(props, appState);
}

void MarkdownPreviewRouter::setProps(const PreviewProps& props)
{
    if (!m_view || m_backend != props.backend) {
        std::unique_ptr<PreviewBackendView> view = makeBackend(props.backend, props, m_appState);
        delete m_view;
        m_view = view.release();
        m_view->setParent(this);
        layout()->addWidget(m_view);
        m_backend = props.backend;
    }
    m_view->setProps(props);
}
