#pragma once

#include "RenderInputs.h"

#include "MirelNotesCore/Plugins/ComponentNode.h"

#include <QWidget>

// A plug-in board: one column per configured value of a front-matter field,
// holding the documents with that value as cards. Cards cannot be dragged:
// the board only shows. Before the vault's first index is published, a
// spinner stands in for columns of "No items".
class PluginBoardView : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumColumnWidth = 180;

    PluginBoardView(BoardConfig config, RenderInputs inputs, NodePosition position, QWidget* parent = nullptr);

private:
    QWidget* column(qsizetype index) const;
    QWidget* card(const MarkdownDocument& document, const NodePosition& position) const;
    QWidget* builtinCard(const MarkdownDocument& document) const;

    BoardConfig m_config;
    RenderInputs m_inputs;
    NodePosition m_position;
};
