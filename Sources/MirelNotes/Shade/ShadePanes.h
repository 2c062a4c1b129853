#pragma once

#include <memory>

class QWidget;

// The panes of the shade's work area that other parts of the application
// build: the sidebar and the editor pane. Each is made once per content view.
class ShadePanes {
public:
    virtual ~ShadePanes() = default;

    virtual std::unique_ptr<QWidget> makeSidebar() = 0;
    virtual std::unique_ptr<QWidget> makeEditorPane() = 0;
    // How high the content view's own pieces lie over the editor pane's foot.
    virtual void setEditorBottomClearance(int pixels) = 0;
};
