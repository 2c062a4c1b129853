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

    // Updates the rows by URL: rows that left are removed, new ones inserted,
    // kept ones moved and refreshed, so the view keeps its scroll position, its
    // hover and anything placed over a row. Rows are told apart by URL; a URL
    // given twice keeps its first row. Whether a kept row now reads differently
    // (and may need another height).
    bool setRows(QList<SidebarRow> rows);
    // Replaces every row at once, for lists whose rows all change together.
    void replaceRows(QList<SidebarRow> rows);
    const QList<SidebarRow>& rows() const { return m_rows; }
    const SidebarRow& row(int index) const { return m_rows.at(index); }
    // The row of the URL, or -1.
    int rowOf(const QUrl& url) const { return m_rowOfURL.value(url, -1); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void removeVanished(const QHash<QUrl, int>& wanted);
    void reorderKept(const QHash<QUrl, int>& wanted);
    bool insertNew(QList<SidebarRow> rows);
    void reindex();

    QList<SidebarRow> m_rows;
    QHash<QUrl, int> m_rowOfURL;
};
