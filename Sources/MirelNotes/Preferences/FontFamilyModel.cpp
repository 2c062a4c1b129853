#include "FontFamilyModel.h"

#include "FontFamilyFilter.h"

#include <QFontDatabase>

QStringList installedFontFamilies()
{
    return familiesWithoutFoundries(QFontDatabase::families());
}

FontFamilyModel::FontFamilyModel(FontFamilySource source, QObject* parent)
    : QAbstractListModel(parent)
    , m_source(std::move(source))
{
    refresh();
}

void FontFamilyModel::setFilter(const QString& filter)
{
    m_filter = filter;
    refresh();
}

void FontFamilyModel::refresh()
{
    beginResetModel();
    m_rows = filterFontFamilies(m_source(), m_filter);
    endResetModel();
}

QModelIndex FontFamilyModel::indexOf(const QString& family) const
{
    const auto row = m_rows.indexOf(family);
    return row < 0 ? QModelIndex() : index(int(row));
}

int FontFamilyModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant FontFamilyModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || role != Qt::DisplayRole)
        return {};
    return m_rows.at(index.row());
}
