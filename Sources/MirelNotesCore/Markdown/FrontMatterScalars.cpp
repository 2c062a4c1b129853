// Scalar typing of value texts: the nine rules in their order, with YAML's
// empty map "{}" and its spellings of the infinities and NaN, which the writer
// needs so that every value it writes reads back as itself.
#include "FrontMatterParser.h"

#include "CLocaleDouble.h"
#include "DecimalInteger.h"
#include "FrontMatterFlowTable.h"
#include "FrontMatterSyntax.h"
#include "TextClusters.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

const QRegularExpression& dateOnlyPattern()
{
    // ASCII digits only: QRegularExpression's \d would take any script's digits.
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    return pattern;
}

// RFC 3339 date-time: upper-case "T", optional fraction, "Z" or a ±hh:mm offset.
const QRegularExpression& dateTimePattern()
{
    static const QRegularExpression pattern(QStringLiteral(
        "^([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})(?:\\.([0-9]+))?"
        "(?:Z|([+-])([0-9]{2}):([0-9]{2}))$"));
    return pattern;
}

int capturedInt(const QRegularExpressionMatch& match, int group)
{
    return match.capturedView(group).toInt();
}

// Milliseconds from the fraction digits; digits past the third are cut off,
// since an instant holds milliseconds.
int fractionMilliseconds(QStringView digits)
{
    return digits.isEmpty() ? 0 : digits.left(3).toString().leftJustified(3, u'0').toInt();
}

std::optional<QDateTime> parseDateTime(const QString& text)
{
    const QRegularExpressionMatch match = dateTimePattern().match(text);
    // "$" would also match before a final line feed.
    if (!match.hasMatch() || match.capturedEnd() != text.size())
        return std::nullopt;
    const QDate date(capturedInt(match, 1), capturedInt(match, 2), capturedInt(match, 3));
    const QTime time(capturedInt(match, 4), capturedInt(match, 5), capturedInt(match, 6),
                     fractionMilliseconds(match.capturedView(7)));
    int offsetSeconds = 0;
    if (match.hasCaptured(8)) {
        const int hours = capturedInt(match, 9);
        const int minutes = capturedInt(match, 10);
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offsetSeconds = (hours * 60 + minutes) * 60 * (match.capturedView(8) == u"-" ? -1 : 1);
    }
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
}

// A C-locale floating-point text read completely, containing ".".
std::optional<double> parseDouble(const QString& text)
{
    if (!text.contains(u'.'))
        return std::nullopt;
    return parseCLocaleDouble(text);
}

// YAML's spellings of the infinities and NaN, which the writer uses.
std::optional<double> parseNonFinite(QStringView text)
{
    const auto isWord = [](QStringView word, const char* lower, const char* title, const char* upper) {
        return word == QLatin1String(lower) || word == QLatin1String(title) || word == QLatin1String(upper);
    };
    if (isWord(text, ".nan", ".NaN", ".NAN"))
        return std::numeric_limits<double>::quiet_NaN();
    const bool negative = text.startsWith(u'-');
    const QStringView rest = (negative || text.startsWith(u'+')) ? text.mid(1) : text;
    if (isWord(rest, ".inf", ".Inf", ".INF"))
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return std::nullopt;
}

// The inside of range when its first character is open and its last is close.
std::optional<TextRange> enclosed(const TextClusters& text, TextRange range, char16_t open, char16_t close)
{
    if (range.isEmpty() || !text.isChar(range.start, open) || !text.isChar(text.previous(range.end), close))
        return std::nullopt;
    const qsizetype start = text.next(range.start);
    return TextRange{start, std::max(start, text.previous(range.end))};
}

// Inside double quotes the reader undoes the writer's four escapes, as YAML
// does; a backslash before any other character stays as written.
QString unescaped(const QString& inside)
{
    if (!inside.contains(u'\\'))
        return inside;
    QString result;
    result.reserve(inside.size());
    for (qsizetype i = 0; i < inside.size(); ++i) {
        const QChar c = inside.at(i);
        const QChar following = i + 1 < inside.size() ? inside.at(i + 1) : QChar();
        if (c == u'\\' && (following == u'\\' || following == u'"' || following == u'n' || following == u'r')) {
            result.append(following == u'n' ? QChar(u'\n') : following == u'r' ? QChar(u'\r') : following);
            ++i;
        } else {
            result.append(c);
        }
    }
    return result;
}

std::optional<FrontMatterValue> quotedString(const TextClusters& text, TextRange range)
{
    if (const std::optional<TextRange> inside = enclosed(text, range, u'"', u'"'))
        return FrontMatterValue::fromString(unescaped(text.string(*inside)));
    if (const std::optional<TextRange> inside = enclosed(text, range, u'\'', u'\''))
        return FrontMatterValue::fromString(text.string(*inside));
    return std::nullopt;
}

std::optional<FrontMatterValue> emptyMap(const TextClusters& text, TextRange range, int depthLeft)
{
    const std::optional<TextRange> inside = enclosed(text, range, u'{', u'}');
    if (!inside || depthLeft < 1 || !FrontMatterSyntax::trimmed(text, *inside).isEmpty())
        return std::nullopt;
    return FrontMatterValue::fromDict(FrontMatter());
}

// "true" and "yes", "false" and "no", in any letter case.
std::optional<bool> flagWord(const QString& text)
{
    // Lower-casing may change a length, so the bounds are generous.
    if (text.size() < 2 || text.size() > 10)
        return std::nullopt;
    const QString lower = text.toLower();
    if (lower == QLatin1String("true") || lower == QLatin1String("yes"))
        return true;
    if (lower == QLatin1String("false") || lower == QLatin1String("no"))
        return false;
    return std::nullopt;
}

std::optional<FrontMatterValue> number(const QString& text)
{
    if (const std::optional<qint64> integer = parseDecimalInteger(text))
        return FrontMatterValue::fromInt(*integer);
    if (const std::optional<double> real = parseDouble(text))
        return FrontMatterValue::fromDouble(*real);
    if (const std::optional<double> nonFinite = parseNonFinite(text))
        return FrontMatterValue::fromDouble(*nonFinite);
    return std::nullopt;
}

} // namespace

namespace FrontMatterSyntax {

namespace {

// One value text read over one cluster table: a flow array's items are ranges
// of the same text, found in the flow table built once for the whole value.
class ValueReader {
public:
    explicit ValueReader(const QString& text)
        : m_clusters(text)
    {
    }

    FrontMatterValue read(int depthLeft) { return valueAt({0, m_clusters.size()}, depthLeft, 0); }

    std::vector<TextRange> items(TextRange inside) { return table().items(inside, 0); }

private:
    const FrontMatterFlowTable& table()
    {
        if (!m_table)
            m_table.emplace(m_clusters, TextRange{0, m_clusters.size()});
        return *m_table;
    }

    // depth: the brackets around range, where its commas lie in the table.
    FrontMatterValue valueAt(TextRange range, int depthLeft, int depth)
    {
        range = FrontMatterSyntax::trimmed(m_clusters, range);
        const QStringView view = m_clusters.view(range);
        if (view.isEmpty() || view == u"null" || view == u"~")
            return FrontMatterValue();
        if (std::optional<FrontMatterValue> quoted = quotedString(m_clusters, range))
            return *quoted;
        if (view.size() <= 10) {
            if (const std::optional<bool> flag = flagWord(view.toString()))
                return FrontMatterValue::fromBool(*flag);
        }
        if (const std::optional<TextRange> inside = enclosed(m_clusters, range, u'[', u']'); inside && depthLeft >= 1) {
            FrontMatterValue::Array elements;
            for (const TextRange item : table().items(*inside, depth + 1))
                elements.append(valueAt(item, depthLeft - 1, depth + 1));
            return FrontMatterValue::fromArray(elements);
        }
        if (std::optional<FrontMatterValue> map = emptyMap(m_clusters, range, depthLeft))
            return *map;
        const QString text = view.toString();
        if (const std::optional<QDateTime> date = FrontMatterParser::parseDate(text))
            return FrontMatterValue::fromDate(*date);
        if (std::optional<FrontMatterValue> numeric = number(text))
            return *numeric;
        return FrontMatterValue::fromString(text);
    }

    TextClusters m_clusters;
    std::optional<FrontMatterFlowTable> m_table;
};

} // namespace

FrontMatterValue parseValue(const QString& text, int depthLeft)
{
    return ValueReader(text).read(depthLeft);
}

std::vector<QString> splitFlowItems(const QString& inside)
{
    ValueReader reader(inside);
    std::vector<QString> items;
    for (const TextRange item : reader.items({0, inside.size()}))
        items.push_back(inside.mid(item.start, item.length()));
    return items;
}

} // namespace FrontMatterSyntax

namespace FrontMatterParser {

FrontMatterValue parseValue(const QString& text)
{
    return FrontMatterSyntax::parseValue(text, maxDepth);
}

std::optional<QDateTime> parseDate(const QString& text)
{
    // Both forms start with a four-digit year and "-"; most values do not.
    if (text.size() < 10 || text.at(4) != u'-')
        return std::nullopt;
    if (dateOnlyPattern().match(text).capturedEnd() == text.size()) {
        const QDate day(text.left(4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
        if (!day.isValid())
            return std::nullopt;
        // The first valid time of the day, also where midnight falls in a
        // daylight-saving gap.
        return day.startOfDay();
    }
    return parseDateTime(text);
}

} // namespace FrontMatterParser
