#pragma once

#include "ShadePanes.h"

#include "MirelNotes/Shade/ShadeViewFactories.h"

#include <QPointer>

class EditorPane;

// The shade's panes: the sidebar and the editor pane (the content view paints
// the editor's background), over the shade's objects. The arguments'
// `pluginPages`, when set, fills the sidebar's plug-ins tab.
class PlainShadePanes : public ShadePanes {
public:
    explicit PlainShadePanes(const ShadeContentArguments& arguments);

    std::unique_ptr<QWidget> makeSidebar() override;
    std::unique_ptr<QWidget> makeEditorPane() override;
    void setEditorBottomClearance(int pixels) override;

private:
    ShadeContentArguments m_arguments;
    QPointer<EditorPane> m_editorPane;
};
