#pragma once

#include "MirelNotesCore/History/DiffLine.h"

#include <QAbstractListModel>
#include <QList>

// The rows of the merge-conflict diff, one per line: the line's text for
// display and its kind under `kindRole`.
class ConflictDiffModel : public QAbstractListModel {
    Q_OBJECT

public:
    static constexpr int kindRole = Qt::UserRole + 1;

    explicit ConflictDiffModel(QObject* parent = nullptr);

    void setLines(QList<DiffLine> lines);
    const QList<DiffLine>& lines() const { return m_lines; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<DiffLine> m_lines;
};
