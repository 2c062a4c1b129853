#pragma once

#include "RenderInputs.h"

#include "MirelNotesCore/Settings/SemanticToken.h"

#include <QColor>

#include <functional>
#include <memory>

class ComponentNode;
class QBoxLayout;
class QLabel;
class QWidget;

// The place one node is drawn into: the enclosing stack's layout, with the
// inputs and the node's position. Builders add their widgets through it.
struct ComponentSite {
    const RenderInputs& inputs;
    NodePosition position;
    QBoxLayout& layout;

    // Adds a widget as the stack's direction wants it: leading in a vertical
    // stack unless the widget grows on its own, vertically centred in a row.
    void add(QWidget* widget) const;
    // Draws a child node straight into this stack (a for-each's items, a
    // conditional's branch).
    void addChild(const ComponentNode& node, qsizetype index) const;
    void addChild(const ComponentNode& node, qsizetype index, const RenderInputs& childInputs) const;
    // A child node as a widget of its own (a split pane's halves, a tab's content).
    QWidget* childWidget(const ComponentNode& node, qsizetype index) const;
    bool isRow() const;

    QColor color(SemanticToken token, double opacity = 1) const;
    // A plain-text label in a colour of the theme.
    QLabel* label(const QString& text, SemanticToken token) const;
    // The node's view from the page before, when the host keeps such views,
    // else a new one; `what` tells apart what the node shows at this place.
    QWidget* keptView(const QString& what, const std::function<std::unique_ptr<QWidget>()>& make) const;
    QVariant state(const QString& kind, const QVariant& fallback) const;
    void setState(const QString& kind, const QVariant& value) const;
};
