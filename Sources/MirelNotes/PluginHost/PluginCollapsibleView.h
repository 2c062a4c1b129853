#pragma once

#include "RenderInputs.h"

#include "MirelNotesCore/Plugins/ComponentNode.h"

#include <QWidget>

class QToolButton;
class QVBoxLayout;

// A disclosure control over a node, collapsed at first; the body is built on
// the first expansion. Its expansion is kept in the page's view state.
class PluginCollapsibleView : public QWidget {
    Q_OBJECT

public:
    PluginCollapsibleView(const QString& title, ComponentNode content, RenderInputs inputs, NodePosition position,
                          QWidget* parent = nullptr);

    bool isExpanded() const;
    void setExpanded(bool expanded);
    QToolButton& disclosure() const { return *m_disclosure; }
    // The body once built; none before the first expansion.
    QWidget* body() const { return m_body; }

private:
    ComponentNode m_content;
    RenderInputs m_inputs;
    NodePosition m_position;
    QToolButton* m_disclosure = nullptr;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_body = nullptr;
};
