#pragma once

#include "MirelNotesCore/Database/MarkdownDocument.h"

#include <QAbstractListModel>

// The notes of one column of the default result view, in order: a row per
// note, whose display text is the title. The cards are painted from it, so a
// column of any length costs no widget per note.
class DefaultResultColumnModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        urlRole = Qt::UserRole,
        chipsRole,
    };

    explicit DefaultResultColumnModel(QList<MarkdownDocument> documents, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The chips' texts: the first three elements of an array "tags".
    static QStringList chips(const MarkdownDocument& document);

private:
    QList<MarkdownDocument> m_documents;
};
