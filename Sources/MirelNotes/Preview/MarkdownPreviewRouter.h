#pragma once

#include "MirelNotes/Preview/PreviewProps.h"
#include "MirelNotes/Renderer/TextViewServices.h"

#include <QWidget>

#include <memory>
#include <optional>

class AppState;
class PreviewBackendView;

// The one view through which the application shows a note read-only. It
// holds the back end that props.backend names and hands it the props
// unchanged; a change of back end replaces the view by a new one, which
// starts afresh and tells onScrollViewMounted its own scroll area.
class MarkdownPreviewRouter : public QWidget {
    Q_OBJECT

public:
    // The application's state goes to the back ends' text views (the keys
    // they share with the editor), as do the preferences and the loader they
    // draw with.
    MarkdownPreviewRouter(AppState& appState, const TextViewServices& services, QWidget* parent = nullptr);
    ~MarkdownPreviewRouter() override;

    void setProps(const PreviewProps& props);

    // The back end shown; none before the first props.
    PreviewBackendView* backendView() const { return m_view; }
    std::optional<PreviewBackend> backend() const { return m_backend; }

    // A new view for a back end, built from the props (not yet updated).
    static std::unique_ptr<PreviewBackendView> makeBackend(PreviewBackend backend, const PreviewProps& props,
                                                           AppState& appState, const TextViewServices& services);

private:
    AppState& m_appState;
    TextViewServices m_services;
    PreviewBackendView* m_view = nullptr;
    std::optional<PreviewBackend> m_backend;
};
