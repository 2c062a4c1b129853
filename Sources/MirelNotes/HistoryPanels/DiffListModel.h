#pragma once

#include "MirelNotesCore/History/UnifiedDiff.h"

#include <QAbstractListModel>

#include <vector>

// The rows of a unified diff as a list model: one row per entry. The
// delegate reads the entries themselves; the display role gives a row's text
// as the list shows it (for accessibility and tests).
class DiffListModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setEntries(std::vector<DiffEntry> entries);
    const std::vector<DiffEntry>& entries() const { return m_entries; }
    const DiffEntry& entry(int row) const { return m_entries[size_t(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<DiffEntry> m_entries;
};
