#include "PluginTableModel.h"

#include "PluginPalette.h"
#include "PluginTextStyle.h"

#include "MirelNotesCore/Plugins/ComponentValues.h"

PluginTableModel::PluginTableModel(TableConfig config, QList<MarkdownDocument> documents, Theme theme, QObject* parent)
    : QAbstractTableModel(parent)
    , m_config(std::move(config))
    , m_documents(std::move(documents))
    , m_theme(theme)
{
}

int PluginTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_documents.size());
}

int PluginTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_config.columns.size());
}

QVariant PluginTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return ComponentValues::cellText(m_documents[index.row()], m_config.columns[size_t(index.column())].field);
    case Qt::ForegroundRole:
        return PluginPalette::color(m_theme, SemanticToken::foreground);
    case Qt::FontRole:
        return PluginTextStyles::font(PluginTextStyle::body);
    default:
        return {};
    }
}

QVariant PluginTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || size_t(section) >= m_config.columns.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return ComponentValues::headerText(m_config.columns[size_t(section)]);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

Qt::ItemFlags PluginTableModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}
