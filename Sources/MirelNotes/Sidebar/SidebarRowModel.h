#pragma once

#include "SidebarRow.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>

// The flat list of rows behind a sidebar list view; the display role gives
// each row's name (for accessibility and keyboard search).
class SidebarRowModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setRows(QList<SidebarRow> rows);
    const QList<SidebarRow>& rows() const { return m_rows; }
    const SidebarRow& row(int index) const { return m_rows.at(index); }
    // The row of the URL, or -1.
    int rowOf(const QUrl& url) const { return m_rowOfURL.value(url, -1); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<SidebarRow> m_rows;
    QHash<QUrl, int> m_rowOfURL;
};
