#pragma once

#include "RenderInputs.h"

#include "MirelNotesCore/Plugins/ComponentNode.h"

#include <QTableView>

class PluginTableModel;

// A plug-in table: a header of capitalised field names over one text row per
// document. A click anywhere in a row runs the table's click action with that
// row's document; there is no selection and no hover.
class PluginTableView : public QTableView {
    Q_OBJECT

public:
    PluginTableView(TableConfig config, RenderInputs inputs, QWidget* parent = nullptr);


protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void styleHeader();
    void sizeColumns();

    RenderInputs m_inputs;
    PluginTableModel* m_model = nullptr;
};
