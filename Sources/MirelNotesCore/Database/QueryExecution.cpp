/*
 * Answers a query over a list of indexed notes held in memory. A run filters by folder and
 * predicates, sorts what is left, groups it, and cuts it to the limit last. Predicates, sort keys
 * and grouping all read a note through the same field lookup, so a field name means the same in
 * each. Ordering predicates and sorting also share one value comparison, and one collation object
 * serves the whole run.
 */
#include "QueryExecution.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <vector>

namespace QueryExecution {
namespace {

using Kind = FrontMatterValue::Kind;

// Brings text to one Unicode form, so an accented letter stored as one character or as a letter
// plus a combining mark gives the same path prefix and the same group key.
QString composed(const QString& text)
{
    return text.normalized(QString::NormalizationForm_C);
}

// Names answered from the record itself. The match is case-sensitive: "title" is taken here, while
// "Title" goes on to the front matter. resolveField() asks here first, so a front matter key with
// one of these exact names is hidden by the record's own value.
std::optional<FrontMatterValue> reservedField(const QString& field, const MarkdownDocument& document)
{
    if (field == QLatin1String("title"))
        return FrontMatterValue::fromString(document.title);
    if (field == QLatin1String("modifiedAt"))
        return FrontMatterValue::fromDate(document.modifiedAt);
    if (field == QLatin1String("filename"))
        return FrontMatterValue::fromString(QFileInfo(document.id.toLocalFile()).fileName());
    if (field == QLatin1String("path"))
        return FrontMatterValue::fromString(document.id.toLocalFile());
    if (field == QLatin1String("body"))
        return FrontMatterValue::fromString(document.body);
    return std::nullopt;
}

bool isNumber(Kind kind)
{
    return kind == Kind::int_ || kind == Kind::double_;
}

std::weak_ordering numericOrder(const FrontMatterValue& a, const FrontMatterValue& b)
{
    // Two integers are compared as integers, because doubles cannot tell large neighbours apart:
    // 9007199254740992 and 9007199254740993 become the same double. A mixed pair goes through
    // doubles.
    if (a.kind() == Kind::int_ && b.kind() == Kind::int_)
        return *a.intValue() <=> *b.intValue();
    const double x = *a.doubleValue();
    const double y = *b.doubleValue();
    if (std::isnan(x) || std::isnan(y))
        return std::weak_ordering::equivalent;
    return x < y ? std::weak_ordering::less : y < x ? std::weak_ordering::greater : std::weak_ordering::equivalent;
}

bool isAfter(std::weak_ordering order)
{
    return order == std::weak_ordering::greater;
}

bool isBefore(std::weak_ordering order)
{
    return order == std::weak_ordering::less;
}

// The inclusive kinds are written as the negation of the opposite order, so equivalent values
// satisfy both of them and neither strict kind.
bool holdsComparison(QueryPredicate::Kind kind, std::weak_ordering order)
{
    switch (kind) {
    case QueryPredicate::Kind::greaterThan: return isAfter(order);
    case QueryPredicate::Kind::lessThan: return isBefore(order);
    case QueryPredicate::Kind::greaterOrEqual: return !isBefore(order);
    case QueryPredicate::Kind::lessOrEqual: return !isAfter(order);
    default: return false;
    }
}

// Each listed predicate goes back through evaluate(), so lists may nest to any depth. An empty
// "and" list holds for every note, an empty "or" list for none.
bool holdsList(const QueryPredicate& predicate, const MarkdownDocument& document, const TextCollation& collation)
{
    const QList<QueryPredicate>& listed = predicate.predicates();
    const auto holds = [&](const QueryPredicate& each) { return evaluate(each, document, collation); };
    return predicate.kind() == QueryPredicate::Kind::and_ ? std::all_of(listed.begin(), listed.end(), holds)
                                                          : std::any_of(listed.begin(), listed.end(), holds);
}

// A relative folder with "." and empty parts dropped and ".." taking back
// only what the folder itself went down, so it stays below the root.
QString cleanedSource(const QString& source)
{
    QStringList kept;
    // For "Projects/../../Archive/./2024", the first ".." removes "Projects", the second finds
    // nothing left to remove, and "." is dropped, which leaves "Archive/2024".
    for (const QString& part : source.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part != QLatin1String("..") && part != QLatin1String("."))
            kept.append(part);
        else if (part == QLatin1String("..") && !kept.isEmpty())
            kept.removeLast();
    }
    return kept.join(QLatin1Char('/'));
}

QList<MarkdownDocument> filtered(const QList<MarkdownDocument>& documents, const QString& primaryRootPath,
                                 const MarkdownQuery& query, const TextCollation& collation)
{
    const std::optional<QString> prefix = folderPrefix(query, primaryRootPath);
    QList<MarkdownDocument> kept;
    for (const MarkdownDocument& document : documents) {
        // The note's path is composed just as the prefix was, since startsWith() compares code
        // units. Without a prefix, notes from every folder go on to the predicates, and an empty
        // predicate list keeps them all.
        if (prefix && !composed(document.id.toLocalFile()).startsWith(*prefix))
            continue;
        const auto holds = [&](const QueryPredicate& each) { return evaluate(each, document, collation); };
        if (std::all_of(query.predicates.begin(), query.predicates.end(), holds))
            kept.append(document);
    }
    return kept;
}

std::weak_ordering compareResolved(const std::optional<FrontMatterValue>& a, const std::optional<FrontMatterValue>& b,
                                   const TextCollation& collation)
{
    // A missing value orders before a present one, as false does before true, and two missing
    // values tie. Notes without the field therefore come first in an ascending sort and last in a
    // descending one.
    if (!a || !b)
        return a.has_value() <=> b.has_value();
    return compareFMValues(*a, *b, collation);
}

// Each sort field is resolved once per document, not once per comparison.
void sortDocuments(QList<MarkdownDocument>& documents, const QList<QuerySort>& keys, const TextCollation& collation)
{
    if (keys.isEmpty())
        return;
    // values[i][k] is document i's value for sort key k. The sort moves only indices, so these
    // rows stay in the input order and must be looked up by the original index.
    std::vector<std::vector<std::optional<FrontMatterValue>>> values(size_t(documents.size()));
    std::vector<qsizetype> order(size_t(documents.size()));
    for (qsizetype i = 0; i < documents.size(); ++i) {
        order[size_t(i)] = i;
        for (const QuerySort& key : keys)
            values[size_t(i)].push_back(resolveField(key.field, documents.at(i)));
    }
    // A later key is consulted only when the earlier ones tie. Direction is applied key by key
    // instead of reversing the list, so full ties keep their incoming order in descending sorts
    // too.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        for (qsizetype k = 0; k < keys.size(); ++k) {
            const std::weak_ordering c = compareResolved(values[size_t(a)][size_t(k)], values[size_t(b)][size_t(k)], collation);
            if (c != std::weak_ordering::equivalent)
                return keys.at(k).ascending ? isBefore(c) : isAfter(c);
        }
        return false;
    });
    QList<MarkdownDocument> sorted;
    sorted.reserve(documents.size());
    for (const qsizetype i : order)
        sorted.append(documents.at(i));
    documents = std::move(sorted);
}

// Keeps the incoming order both among groups and inside each one, so it must be given sorted
// documents. The hash holds positions in the list, which stay valid because groups are only
// appended. A group shows the spelling of its first document's value. Notes without the field go
// under "(none)", together with any whose value is that very text.
QList<QueryResult::Group> groupDocuments(const QList<MarkdownDocument>& documents, const QString& field)
{
    QList<QueryResult::Group> groups;
    QHash<QString, qsizetype> indexOfKey; // by the composed key: equal texts share a group
    for (const MarkdownDocument& document : documents) {
        const std::optional<FrontMatterValue> value = resolveField(field, document);
        const QString key = value ? value->asString() : QStringLiteral("(none)");
        auto found = indexOfKey.constFind(composed(key));
        if (found == indexOfKey.cend()) {
            found = indexOfKey.insert(composed(key), groups.size());
            groups.append({key, {}});
        }
        groups[*found].documents.append(document);
    }
    return groups;
}

} // namespace

QueryResult execute(const QList<MarkdownDocument>& documents, const QString& primaryRootPath,
                    const MarkdownQuery& query)
{
    const TextCollation collation;
    QueryResult result;
    QList<MarkdownDocument> matches = filtered(documents, primaryRootPath, query, collation);
    result.totalCount = matches.size();
    sortDocuments(matches, query.sort, collation);
    // The count and the groups are taken before the cut: with 10 matches and a limit of 3,
    // documents holds 3 notes, while totalCount is 10 and the groups hold all 10.
    if (query.groupBy)
        result.groups = groupDocuments(matches, query.groupBy->field);
    // The upper bound matters as well: resizing past the matches would append empty documents.
    if (query.limit) // a negative limit, which no builder makes, acts as 0
        matches.resize(std::clamp<qint64>(*query.limit, 0, matches.size()));
    result.documents = std::move(matches);
    return result;
}

bool evaluate(const QueryPredicate& predicate, const MarkdownDocument& document, const TextCollation& collation)
{
    using K = QueryPredicate::Kind;
    // Lists are handled before any field is looked up, because they combine other predicates.
    if (predicate.kind() == K::and_ || predicate.kind() == K::or_)
        return holdsList(predicate, document, collation);
    const std::optional<FrontMatterValue> value = resolveField(predicate.field(), document);
    switch (predicate.kind()) {
    // For equality, a missing field counts as a default-constructed value, so notEquals holds for
    // a note without the field unless the predicate's value equals that default. Apart from
    // notExists, the other kinds below fail when the field is missing.
    case K::equals: return value.value_or(FrontMatterValue()) == predicate.value();
    case K::notEquals: return !(value.value_or(FrontMatterValue()) == predicate.value());
    case K::contains: return value && containsCheck(*value, predicate.value());
    case K::isIn: return value && predicate.values().contains(*value);
    case K::exists: return value.has_value();
    case K::notExists: return !value;
    default: return value && holdsComparison(predicate.kind(), compareFMValues(*value, predicate.value(), collation));
    }
}

std::optional<FrontMatterValue> resolveField(const QString& field, const MarkdownDocument& document)
{
    if (std::optional<FrontMatterValue> reserved = reservedField(field, document))
        return reserved;
    // Dots step into nested dictionaries: "project.owner" looks up "project", then "owner" inside
    // it. Empty pieces are skipped, so "project..owner" means the same, and a name made only of
    // dots finds nothing. A step into a value that is not a dictionary ends the loop with none.
    const QStringList pieces = field.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    std::optional<FrontMatterValue> value = document.frontMatter.value(pieces.first());
    for (qsizetype i = 1; i < pieces.size() && value; ++i) {
        const std::optional<FrontMatter> dictionary = value->dictValue();
        value = dictionary ? dictionary->value(pieces.at(i)) : std::nullopt;
    }
    return value;
}

// Orders two notes by one field under the rules of the query's sort, but resolves the field anew
// on each call.
std::weak_ordering compareDocuments(const MarkdownDocument& a, const MarkdownDocument& b, const QString& field,
                                    const TextCollation& collation)
{
    return compareResolved(resolveField(field, a), resolveField(field, b), collation);
}

// Values of like kind are compared by what they hold, with integers and doubles counting as one
// kind. Any other pairing, such as a number with a string, falls through to the last line and is
// compared as text.
std::weak_ordering compareFMValues(const FrontMatterValue& a, const FrontMatterValue& b,
                                   const TextCollation& collation)
{
    if (isNumber(a.kind()) && isNumber(b.kind()))
        return numericOrder(a, b);
    if (a.kind() == Kind::bool_ && b.kind() == Kind::bool_)
        return *a.boolValue() <=> *b.boolValue();
    if (a.kind() == Kind::date && b.kind() == Kind::date) {
        // Dates compare as instants, so the same moment written in two time zones is equivalent.
        const qint64 x = a.dateValue()->toMSecsSinceEpoch();
        const qint64 y = b.dateValue()->toMSecsSinceEpoch();
        return x <=> y;
    }
    if (a.kind() == Kind::string && b.kind() == Kind::string)
        return collation.localizedStandardCompare(*a.stringValue(), *b.stringValue());
    return collation.localizedStandardCompare(a.asString(), b.asString());
}

// Text is searched for a part, ignoring case, while an array needs a whole equal element: "urg" is
// found in the text "Urgent" but not in an array holding "urgent". Values of other kinds contain
// nothing, so a number field never matches part of its digits.
bool containsCheck(const FrontMatterValue& fieldValue, const FrontMatterValue& needle)
{
    if (const std::optional<QString> text = fieldValue.stringValue())
        return TextCollation::localizedCaseInsensitiveContains(*text, needle.stringValue().value_or(needle.asString()));
    if (const std::optional<FrontMatterValue::Array> array = fieldValue.arrayValue())
        return array->contains(needle);
    return false;
}

std::optional<QString> folderPrefix(const MarkdownQuery& query, const QString& primaryRootPath)
{
    QString folder;
    if (query.absoluteSource) {
        folder = *query.absoluteSource;
    } else if (query.source) {
        // Only the relative source is cleaned; an absolute one is used as given. A source that
        // cleans to nothing, such as "..", selects the primary root.
        const QString source = cleanedSource(*query.source);
        folder = source.isEmpty() ? primaryRootPath : primaryRootPath + QLatin1Char('/') + source;
    } else {
        return std::nullopt;
    }
    // The closing slash makes the prefix end at a folder boundary: "/notes/Work/" leaves out
    // "/notes/Workshop/a.md", which "/notes/Work" would let in. Notes in subfolders still match.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return composed(folder);
}

} // namespace QueryExecution
