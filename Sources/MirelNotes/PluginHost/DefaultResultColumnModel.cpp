#include "DefaultResultColumnModel.h"

DefaultResultColumnModel::DefaultResultColumnModel(QList<MarkdownDocument> documents, QObject* parent)
    : QAbstractListModel(parent)
    , m_documents(std::move(documents))
{
}

int DefaultResultColumnModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_documents.size());
}

QVariant DefaultResultColumnModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_documents.size())
        return {};
    const MarkdownDocument& document = m_documents[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return document.title;
    case urlRole:
        return document.id;
    case chipsRole:
        return chips(document);
    default:
        return {};
    }
}

QStringList DefaultResultColumnModel::chips(const MarkdownDocument& document)
{
    QStringList texts;
    const std::optional<FrontMatterValue> tags = document.frontMatter.value(QStringLiteral("tags"));
    const std::optional<FrontMatterValue::Array> elements = tags ? tags->arrayValue() : std::nullopt;
    if (!elements)
        return texts;
    for (qsizetype index = 0; index < std::min<qsizetype>(3, elements->size()); ++index)
        texts.append(elements->at(index).asString());
    return texts;
}
