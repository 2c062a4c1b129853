#pragma once

#include "MirelNotesCore/Platform/LogEntry.h"

#include <QAbstractListModel>
#include <QList>

class LogStore;

// The log store's entries as list rows, oldest first. It mirrors the store
// change by change (a row inserted per append, rows removed from the top as
// the store drops its oldest, all rows removed on a clear), never with a
// reset, so the view keeps its place and draws only what changed.
class LogListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        timeRole = Qt::UserRole + 1,
        categoryRole,
        categoryColorRole,
        symbolRole,
        symbolColorRole,
        messageColorRole,
    };

    explicit LogListModel(LogStore& store, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    // The display role is the message on one line.
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void append(const LogEntry& entry);
    void dropOldest(qsizetype count);
    void clear();

    QList<LogEntry> m_rows;
};
