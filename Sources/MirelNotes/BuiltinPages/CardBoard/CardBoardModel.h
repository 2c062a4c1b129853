#pragma once

#include "MirelNotesCore/Database/MarkdownDocument.h"
#include "MirelNotesCore/Settings/SemanticToken.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The card board's lists, derived from the database's index: the card notes
// in scope, each column's cards in order, the colours and the counts. Derived
// once per change of the index, never while painting. No views.
class CardBoardModel {
public:
    CardBoardModel(QStringList columns, QHash<QString, SemanticToken> columnColors);

    void derive(const QHash<QUrl, MarkdownDocument>& documents, const std::optional<QString>& scopePath);

    const QStringList& columns() const { return m_columns; }
    const QHash<QString, SemanticToken>& columnColors() const { return m_columnColors; }
    // Every card in scope, whatever its status.
    qsizetype total() const { return m_total; }
    // The cards of a status, in board order; empty for a status that is no column.
    QList<MarkdownDocument> cardsIn(const QString& status) const { return m_byStatus.value(status); }
    SemanticToken colorOf(const QString& status) const { return m_columnColors.value(status, SemanticToken::muted); }

    // A note whose "type" is the text "kanban-card".
    static bool isCard(const MarkdownDocument& document);
    // Under the scope folder (a "/" added unless present); everything without a scope.
    static bool inScope(const QUrl& url, const std::optional<QString>& scopePath);
    // Priority ascending (anything but an integer counts as 0), then titles in
    // the localized standard order; stable.
    static void sortCards(QList<MarkdownDocument>& cards);

private:
    QStringList m_columns;
    QHash<QString, SemanticToken> m_columnColors;
    qsizetype m_total = 0;
    QHash<QString, QList<MarkdownDocument>> m_byStatus;
};
