/*
 * Sorts the database's notes into the board's columns. derive starts afresh on each call: it keeps
 * the card notes in scope, counts them, files each under its status and then orders every list.
 * Which notes count as cards and how they are ordered is decided by the static helpers, which
 * touch no member.
 */
#include "CardBoardModel.h"

#include "MirelNotes/BuiltinPages/CardBoard/CardNoteText.h"

#include "MirelNotesCore/Database/TextCollation.h"

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

CardBoardModel::CardBoardModel(QStringList columns, QHash<QString, SemanticToken> columnColors)
    : m_columns(std::move(columns))
    , m_columnColors(std::move(columnColors))
{
}

void CardBoardModel::derive(const QHash<QUrl, MarkdownDocument>& documents, const std::optional<QString>& scopePath)
{
    m_total = 0;
    m_byStatus.clear();
    // Only columns get an entry here, so the lookup below also tells whether a status is a column.
    // A card with no status, or one that is no column, adds to the total but appears in no list.
    for (const QString& column : m_columns)
        m_byStatus.insert(column, {});
    for (const MarkdownDocument& document : documents) {
        if (!isCard(document) || !inScope(document.id, scopePath))
            continue;
        ++m_total;
        const std::optional<QString> status = CardNoteText::stringField(document.frontMatter, QStringLiteral("status"));
        if (const auto column = status ? m_byStatus.find(*status) : m_byStatus.end(); column != m_byStatus.end())
            column->append(document);
    }
    // The documents come from a hash, in no set order, so the lists need sorting after they are
    // filled.
    for (QList<MarkdownDocument>& cards : m_byStatus)
        sortCards(cards);
}

bool CardBoardModel::isCard(const MarkdownDocument& document)
{
    return CardNoteText::stringField(document.frontMatter, QStringLiteral("type")) == QStringLiteral("kanban-card");
}

bool CardBoardModel::inScope(const QUrl& url, const std::optional<QString>& scopePath)
{
    if (!scopePath)
        return true;
    // The closing slash keeps the scope "/notes/work" from taking in "/notes/workshop/a.md".
    const QString prefix = scopePath->endsWith(u'/') ? *scopePath : *scopePath + u'/';
    return url.path().startsWith(prefix);
}

// Each card's priority and title key are worked out once, not in every
// comparison: a column of 10,000 cards compares each card some 14 times, and
// each comparison read two front matters and ran the collator twice.
void CardBoardModel::sortCards(QList<MarkdownDocument>& cards)
{
    const TextCollation collation;
    std::vector<qint64> priorities;
    std::vector<TextCollation::StandardKey> titles;
    priorities.reserve(size_t(cards.size()));
    titles.reserve(size_t(cards.size()));
    for (const MarkdownDocument& card : std::as_const(cards)) {
        priorities.push_back(CardNoteText::priority(card.frontMatter));
        titles.push_back(collation.standardKey(card.title));
    }
    // Positions are sorted, not the cards: a move is a copy of a number.
    std::vector<qsizetype> order(size_t(cards.size()));
    // The keys stay at their cards' first positions while only this list is reordered. Priorities
    // 2, 0, 0 with titles "a", "c", "b" turn 0, 1, 2 into 2, 1, 0.
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&priorities, &titles](qsizetype a, qsizetype b) {
        if (priorities[size_t(a)] != priorities[size_t(b)])
            return priorities[size_t(a)] < priorities[size_t(b)];
        return TextCollation::compareKeys(titles[size_t(a)], titles[size_t(b)]) < 0;
    });
    QList<MarkdownDocument> sorted;
    sorted.reserve(cards.size());
    // Each position occurs once in the order, so no card is read after it was moved out.
    for (const qsizetype at : order)
        sorted.append(std::move(cards[at]));
    cards = std::move(sorted);
}
