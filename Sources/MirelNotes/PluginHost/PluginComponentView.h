#pragma once

#include "RenderInputs.h"

#include <QWidget>

#include <memory>

class ComponentNode;
class QBoxLayout;

// One node of a plug-in's layout and everything below it, built once from
// its inputs: the owner builds a new one when the page's result or theme
// changes, never on paint.
class PluginComponentView : public QWidget {
    Q_OBJECT

public:
    PluginComponentView(const ComponentNode& node, RenderInputs inputs, NodePosition position = {},
                        QWidget* parent = nullptr);

    const RenderInputs& inputs() const { return m_inputs; }

    // Draws `node` into `layout`: one widget for most kinds, none for a false
    // conditional without an else or below the depth bound, one per item for a
    // for-each. Past the inputs' budget it draws nothing, and the first node
    // refused leaves the page's notice in its place.
    static void append(const ComponentNode& node, const RenderInputs& inputs, const NodePosition& position,
                       QBoxLayout& layout);
    // The plug-in host's page of a layout.
    static std::unique_ptr<QWidget> makeLayoutPage(const ComponentNode& layout, RenderInputs inputs);

private:
    RenderInputs m_inputs;
};
