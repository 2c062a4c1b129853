#pragma once

#include "RenderInputs.h"

#include "MirelNotesCore/Plugins/ComponentNode.h"

#include <QPointer>
#include <QWidget>

class QScrollBar;
class QVBoxLayout;

// One row per document, each followed by a divider, or the list's empty
// message. Rows are built in batches as the page's scroll area nears the end
// of those built, so a long result costs only what is seen. Before the
// vault's first index is published, a spinner stands in for an empty list.
class PluginListView : public QWidget {
    Q_OBJECT

public:
    static constexpr int rowBatch = 40;

    PluginListView(ListConfig config, RenderInputs inputs, NodePosition position, QWidget* parent = nullptr);

    qsizetype builtRows() const { return m_built; }
    // Builds the next batch of rows, if any are left.
    void buildMore();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildRow(QVBoxLayout& rows, qsizetype index);
    QWidget* titleRow(const MarkdownDocument& document) const;
    void followScrolling();
    void fillTowardsEnd();

    ListConfig m_config;
    RenderInputs m_inputs;
    NodePosition m_position;
    QVBoxLayout* m_rows = nullptr;
    qsizetype m_built = 0;
    QPointer<QScrollBar> m_scrollBar;
};
