/*
 * Swaps equal texts, arrays of texts and whole dictionaries for one stored copy, which Qt's
 * implicit sharing lets many holders use without duplicating the data. A dictionary is first
 * written out as bytes and looked up by them; only a new one is rebuilt entry by entry, recursing
 * through its values. The tables only grow, so they last as long as the object.
 */
#include "SharedTexts.h"

#include <QDataStream>
#include <QIODevice>

#include <bit>

namespace {

// Declared ahead because values and dictionaries nest in each other, so the two overloads call one
// another.
void writeExactly(QDataStream& out, const FrontMatter& frontMatter);

// A value as a stream of bytes that only an identical value gives: kind,
// spellings, the bits of a number and a date's zone all count.
void writeExactly(QDataStream& out, const FrontMatterValue& value)
{
    using Kind = FrontMatterValue::Kind;
    // The kind leads, so the integer 1 and the double 1.0 give different bytes.
    out << quint8(value.kind());
    switch (value.kind()) {
    case Kind::string: out << *value.stringValue(); break;
    case Kind::int_: out << *value.intValue(); break;
    // By bits, 0.0 and -0.0 stay apart, while a NaN matches itself, which == would not grant.
    case Kind::double_: out << std::bit_cast<quint64>(*value.doubleValue()); break;
    case Kind::bool_: out << *value.boolValue(); break;
    case Kind::date: out << *value.dateValue(); break;
    case Kind::array: {
        const FrontMatterValue::Array elements = *value.arrayValue();
        // The count marks where a nested array ends: without it, [[a], b] and [[a, b]] would give
        // the same bytes.
        out << qint64(elements.size());
        for (const FrontMatterValue& element : elements)
            writeExactly(out, element);
        break;
    }
    case Kind::dict: writeExactly(out, *value.dictValue()); break;
    case Kind::null: break;
    }
}

void writeExactly(QDataStream& out, const FrontMatter& frontMatter)
{
    out << qint64(frontMatter.size());
    for (const FrontMatter::Entry& entry : frontMatter) {
        out << entry.key;
        writeExactly(out, entry.value);
    }
}

QByteArray exactForm(const FrontMatter& frontMatter)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    writeExactly(out, frontMatter);
    return bytes;
}

} // namespace

QString SharedTexts::shared(const QString& text)
{
    // Inserting a text already in the set leaves the set unchanged and returns the stored copy.
    return *m_texts.insert(text);
}

FrontMatter SharedTexts::shared(const FrontMatter& frontMatter)
{
    // Filed under its form, so that a dictionary met again is told apart from
    // the others by one look-up, without writing theirs out again.
    QByteArray form = exactForm(frontMatter);
    if (const auto known = m_dictionaries.constFind(form); known != m_dictionaries.cend())
        return *known;
    const FrontMatter result = sharedEntries(frontMatter);
    // Filed only after sharedEntries() is done, since a nested dictionary adds to this same table
    // on the way.
    m_dictionaries.insert(std::move(form), result);
    return result;
}

FrontMatter SharedTexts::sharedEntries(const FrontMatter& frontMatter)
{
    FrontMatter result;
    for (const FrontMatter::Entry& entry : frontMatter)
        result.insert(shared(entry.key), shared(entry.value));
    result.squeeze(); // held by the index for as long as the note is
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
    // The loop stops at the first element that is not a text, so the sizes match only for texts
    // alone: ["a", 1, "b"] collects one of three and is not filed. An empty array matches at 0 and
    // is filed too.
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
