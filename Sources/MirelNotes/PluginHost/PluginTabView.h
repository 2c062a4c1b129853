#pragma once

#include "RenderInputs.h"

#include "MirelNotesCore/Plugins/ComponentNode.h"

#include <QWidget>

#include <vector>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

// A row of tab buttons over the selected tab's node; only that node is built.
// The selection is kept in the page's view state under the node's position,
// so a re-query that builds the page again keeps it.
class PluginTabView : public QWidget {
    Q_OBJECT

public:
    PluginTabView(std::vector<Component::TabEntry> tabs, RenderInputs inputs, NodePosition position,
                  QWidget* parent = nullptr);

    int selectedTab() const { return m_selected; }
    void selectTab(int index);
    const std::vector<QPushButton*>& buttons() const { return m_buttons; }
    // The selected tab's content; none when the selection is past the last tab.
    QWidget* content() const { return m_content; }

private:
    QString stateKey() const;
    void styleButtons();
    void buildContent();

    std::vector<Component::TabEntry> m_tabs;
    RenderInputs m_inputs;
    NodePosition m_position;
    int m_selected = 0;
    std::vector<QPushButton*> m_buttons;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_content = nullptr;
};
