/*
 * Turns documents, contexts and raw attribute texts into the values a component shows. The
 * functions read only their arguments and return new values, so they share no state and need no
 * order of calls. forEachSource finds the list to walk and mergeContext layers the context for one
 * of its elements; documentContext layers one for a document. ProgressFraction::steps relies on
 * the bounds parseProgress sets.
 */
#include "ComponentValues.h"

#include "MirelNotesCore/Database/TemplateEngine.h"
#include "MirelNotesCore/Markdown/CLocaleDouble.h"
#include "MirelNotesCore/Markdown/TextCase.h"

#include <algorithm>
#include <cmath>

namespace ComponentValues {

namespace {

// An infinite or NaN number is dropped just like an unreadable text, so a single fallback in
// parseProgress serves both.
std::optional<double> finiteNumber(const QString& text)
{
    const std::optional<double> number = parseCLocaleDouble(text);
    return number && std::isfinite(*number) ? number : std::nullopt;
}

} // namespace

FrontMatter mergeContext(const FrontMatter& context, const FrontMatterValue& element, qsizetype index,
                         qsizetype total)
{
    FrontMatter merged = context;
    merged.insert(QStringLiteral("this"), element);
    merged.insert(QStringLiteral("@index"), FrontMatterValue::fromInt(index));
    // With a total of 1, index 0 is both first and last.
    merged.insert(QStringLiteral("@first"), FrontMatterValue::fromBool(index == 0));
    merged.insert(QStringLiteral("@last"), FrontMatterValue::fromBool(index == total - 1));
    // Naming the optional here keeps the dictionary alive while the loop walks it. Other elements
    // are reached through "this" alone.
    if (const std::optional<FrontMatter> own = element.dictValue())
        for (const FrontMatter::Entry& entry : *own)
            merged.insert(entry.key, entry.value);
    return merged;
}

std::optional<FrontMatterValue::Array> forEachSource(const QString& items, const FrontMatter& context)
{
    // A key that exists but holds no list gives none; its text is not tried again as an
    // expression.
    const std::optional<FrontMatterValue> looked = context.value(items);
    const FrontMatterValue source = looked ? *looked : TemplateEngine::evaluateExpression(items, context);
    return source.arrayValue();
}

FrontMatter documentContext(const FrontMatter& context, const MarkdownDocument& document)
{
    FrontMatter result = context;
    result.insert(QStringLiteral("title"), FrontMatterValue::fromString(document.title));
    // Inserted last, so a "title" in the front matter replaces the document's own.
    for (const FrontMatter::Entry& entry : document.frontMatter)
        result.insert(entry.key, entry.value);
    return result;
}

int ProgressFraction::steps() const
{
    // Needs a maximum above 0. A value of 25 out of 200 gives 125 of the 1000 steps.
    return int(std::lround(value / maximum * progressSteps));
}

ProgressFraction parseProgress(const QString& value, const QString& maximum)
{
    ProgressFraction fraction;
    // The maximum is settled first because it bounds the value: "150" of "120" is held at 120,
    // while "150" of "-1" is held at 100.
    const std::optional<double> total = finiteNumber(maximum);
    if (total && *total > 0)
        fraction.maximum = *total;
    fraction.value = std::clamp(finiteNumber(value).value_or(0.0), 0.0, fraction.maximum);
    return fraction;
}

QString headerText(const TableConfig::TableColumn& column)
{
    return column.label ? *column.label : TextCase::capitalizedWords(column.field);
}

QString cellText(const MarkdownDocument& document, const QString& field)
{
    if (const std::optional<FrontMatterValue> value = document.frontMatter.value(field))
        return value->asString();
    return field == QStringLiteral("title") ? document.title : QString();
}

bool belongsToColumn(const MarkdownDocument& document, const QString& columnField, const QString& column)
{
    // A document without the field is in no column, not even one with an empty name.
    const std::optional<FrontMatterValue> value = document.frontMatter.value(columnField);
    return value && value->asString() == column;
}

QList<MarkdownDocument> columnDocuments(const QList<MarkdownDocument>& documents, const QString& columnField,
                                        const QString& column)
{
    QList<MarkdownDocument> result;
    for (const MarkdownDocument& document : documents)
        if (belongsToColumn(document, columnField, column))
            result.append(document);
    return result;
}

QStringList cardChips(const MarkdownDocument& document)
{
    QStringList chips;
    const std::optional<FrontMatterValue> tags = document.frontMatter.value(QStringLiteral("tags"));
    const std::optional<FrontMatterValue::Array> elements = tags ? tags->arrayValue() : std::nullopt;
    if (!elements)
        return chips;
    // Five tags give the first three; two give both.
    for (const FrontMatterValue& element : elements->mid(0, maxCardChips))
        chips.append(element.asString());
    return chips;
}

} // namespace ComponentValues
