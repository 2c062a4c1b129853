/*
 * Swaps the callout types inside a model reset and words a row as name, dash, description.
 */
#include "CalloutTypePanelModel.h"

void CalloutTypePanelModel::refill(const QList<CalloutType>& types)
{
    beginRefill();
    m_types = types;
    endRefill();
}

QString CalloutTypePanelModel::rowText(qsizetype row) const
{
    return m_types.at(row).name + QStringLiteral(" — ") + m_types.at(row).description;
}
