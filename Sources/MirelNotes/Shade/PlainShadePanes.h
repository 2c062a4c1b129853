#pragma once

#include "ShadePanes.h"

class AppState;

// The panes the shade shows until the real sidebar and editor are wired: an
// empty sidebar as wide as the state says and an empty editor pane (the
// content view paints the editor's background).
class PlainShadePanes : public ShadePanes {
public:
    explicit PlainShadePanes(AppState& appState);

    std::unique_ptr<QWidget> makeSidebar() override;
    std::unique_ptr<QWidget> makeEditorPane() override;

private:
    AppState& m_appState;
};
