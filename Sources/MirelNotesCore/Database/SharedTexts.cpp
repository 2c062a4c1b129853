#include "SharedTexts.h"

QString SharedTexts::shared(const QString& text)
{
    return *m_texts.insert(text);
}

FrontMatter SharedTexts::shared(const FrontMatter& frontMatter)
{
    FrontMatter result;
    for (const FrontMatter::Entry& entry : frontMatter)
        result.insert(shared(entry.key), shared(entry.value));
    return result;
}

FrontMatterValue SharedTexts::shared(const FrontMatterValue& value)
{
    switch (value.kind()) {
    case FrontMatterValue::Kind::string:
        return FrontMatterValue::fromString(shared(*value.stringValue()));
    case FrontMatterValue::Kind::array:
        return sharedArray(*value.arrayValue());
    case FrontMatterValue::Kind::dict:
        return FrontMatterValue::fromDict(shared(*value.dictValue()));
    default:
        return value;
    }
}

FrontMatterValue SharedTexts::sharedArray(const FrontMatterValue::Array& elements)
{
    QStringList texts;
    for (const FrontMatterValue& element : elements) {
        if (element.kind() != FrontMatterValue::Kind::string)
            break;
        texts.append(*element.stringValue());
    }
    const bool textsAlone = texts.size() == elements.size();
    if (textsAlone) {
        if (const auto known = m_textLists.constFind(texts); known != m_textLists.cend())
            return *known;
    }
    FrontMatterValue::Array sharedElements;
    sharedElements.reserve(elements.size());
    for (const FrontMatterValue& element : elements)
        sharedElements.append(shared(element));
    const FrontMatterValue array = FrontMatterValue::fromArray(sharedElements);
    if (textsAlone)
        m_textLists.insert(texts, array);
    return array;
}
