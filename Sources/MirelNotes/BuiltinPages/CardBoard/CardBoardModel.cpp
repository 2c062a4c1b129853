#include "CardBoardModel.h"

#include "MirelNotes/BuiltinPages/CardBoard/CardNoteText.h"

#include "MirelNotesCore/Database/TextCollation.h"

#include <algorithm>

CardBoardModel::CardBoardModel(QStringList columns, QHash<QString, SemanticToken> columnColors)
    : m_columns(std::move(columns))
    , m_columnColors(std::move(columnColors))
{
}

void CardBoardModel::derive(const QHash<QUrl, MarkdownDocument>& documents, const std::optional<QString>& scopePath)
{
    m_total = 0;
    m_byStatus.clear();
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
    const QString prefix = scopePath->endsWith(u'/') ? *scopePath : *scopePath + u'/';
    return url.path().startsWith(prefix);
}

void CardBoardModel::sortCards(QList<MarkdownDocument>& cards)
{
    const TextCollation collation;
    std::stable_sort(cards.begin(), cards.end(), [&collation](const MarkdownDocument& a, const MarkdownDocument& b) {
        const qint64 pa = CardNoteText::priority(a.frontMatter);
        const qint64 pb = CardNoteText::priority(b.frontMatter);
        if (pa != pb)
            return pa < pb;
        return collation.localizedStandardCompare(a.title, b.title) < 0;
    });
}
