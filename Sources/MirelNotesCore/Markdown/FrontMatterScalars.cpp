// Scalar typing of value texts: the nine rules in their order, with YAML's
// empty map "{}" and its spellings of the infinities and NaN, which the writer
// needs so that every value it writes reads back as itself.
#include "FrontMatterParser.h"

#include "CLocaleDouble.h"
#include "DecimalInteger.h"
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

// The inside of text when its first character is open and its last is close.
std::optional<QString> enclosed(const TextClusters& text, char16_t open, char16_t close)
{
    if (text.size() == 0 || !text.isChar(0, open) || !text.isChar(text.previous(text.size()), close))
        return std::nullopt;
    const qsizetype start = text.next(0);
    return text.string({start, std::max(start, text.previous(text.size()))});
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

std::optional<FrontMatterValue> quotedString(const TextClusters& text)
{
    if (const std::optional<QString> inside = enclosed(text, u'"', u'"'))
        return FrontMatterValue::fromString(unescaped(*inside));
    if (const std::optional<QString> inside = enclosed(text, u'\'', u'\''))
        return FrontMatterValue::fromString(*inside);
    return std::nullopt;
}

std::optional<FrontMatterValue> flowArray(const TextClusters& text, int depthLeft)
{
    const std::optional<QString> inside = enclosed(text, u'[', u']');
    if (!inside || depthLeft < 1)
        return std::nullopt;
    FrontMatterValue::Array items;
    for (const QString& item : FrontMatterParser::splitFlowArray(*inside))
        items.append(FrontMatterSyntax::parseValue(item, depthLeft - 1));
    return FrontMatterValue::fromArray(items);
}

std::optional<FrontMatterValue> emptyMap(const TextClusters& text, int depthLeft)
{
    const std::optional<QString> inside = enclosed(text, u'{', u'}');
    if (!inside || depthLeft < 1 || !FrontMatterSyntax::isBlank(*inside))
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

FrontMatterValue parseValue(const QString& text, int depthLeft)
{
    const TextClusters clusters(text);
    if (trimmed(clusters, {0, clusters.size()}) != TextRange{0, clusters.size()})
        return parseValue(trimmed(text), depthLeft);
    if (text.isEmpty() || text == QLatin1String("null") || text == QLatin1String("~"))
        return FrontMatterValue();
    if (std::optional<FrontMatterValue> quoted = quotedString(clusters))
        return *quoted;
    if (const std::optional<bool> flag = flagWord(text))
        return FrontMatterValue::fromBool(*flag);
    if (std::optional<FrontMatterValue> array = flowArray(clusters, depthLeft))
        return *array;
    if (std::optional<FrontMatterValue> map = emptyMap(clusters, depthLeft))
        return *map;
    if (const std::optional<QDateTime> date = FrontMatterParser::parseDate(text))
        return FrontMatterValue::fromDate(*date);
    if (std::optional<FrontMatterValue> numeric = number(text))
        return *numeric;
    return FrontMatterValue::fromString(text);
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
