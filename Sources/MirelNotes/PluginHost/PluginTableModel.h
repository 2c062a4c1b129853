#pragma once

#include "MirelNotesCore/Database/MarkdownDocument.h"
#include "MirelNotesCore/Plugins/ComponentNode.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QAbstractTableModel>

// A plug-in table's rows: one per document, one text cell per column. Cells
// are worked out when the view asks for them, so only the rows on screen cost.
class PluginTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    PluginTableModel(TableConfig config, QList<MarkdownDocument> documents, Theme theme, QObject* parent = nullptr);

    const MarkdownDocument& document(int row) const { return m_documents[row]; }
    const TableConfig& config() const { return m_config; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    TableConfig m_config;
    QList<MarkdownDocument> m_documents;
    Theme m_theme;
};
