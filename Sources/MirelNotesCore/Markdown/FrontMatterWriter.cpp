// The writer. Every form it writes is checked against the reader's own rules
// (parseValue for value texts, the line rules for key and item lines), so a
// dictionary either reads back as itself or is refused with the key at fault.
#include "FrontMatterParser.h"

#include "FrontMatterSyntax.h"

#include <algorithm>
#include <vector>

namespace {

using Kind = FrontMatterValue::Kind;
using Reason = FrontMatterRefusal::Reason;

// Where a one-line text goes: after "key: " or "- ", or between the commas of
// a flow array, where the splitter also reacts to brackets and quotes.
enum class Place { line, flowItem };

bool isContainer(const FrontMatterValue& value)
{
    return value.kind() == Kind::array || value.kind() == Kind::dict;
}

// Whether a value holds containers deeper than depthLeft levels.
bool nestsDeeper(const FrontMatterValue& value, int depthLeft)
{
    if (!isContainer(value))
        return false;
    if (depthLeft < 1)
        return true;
    if (const std::optional<FrontMatter> dict = value.dictValue()) {
        return std::any_of(dict->begin(), dict->end(), [depthLeft](const FrontMatter::Entry& entry) {
            return nestsDeeper(entry.value, depthLeft - 1);
        });
    }
    const FrontMatterValue::Array elements = *value.arrayValue();
    return std::any_of(elements.begin(), elements.end(),
                       [depthLeft](const FrontMatterValue& element) { return nestsDeeper(element, depthLeft - 1); });
}

bool readsBackAs(const QString& written, const FrontMatterValue& value)
{
    return FrontMatterParser::parseValue(written).isSame(value);
}

bool hasLineBreak(const QString& text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

// The cases in which strings were always quoted; kept, so notes written
// before keep their form.
bool quotedByTradition(const QString& text)
{
    static const QStringList words{QStringLiteral("true"), QStringLiteral("false"), QStringLiteral("yes"),
                                   QStringLiteral("no"), QStringLiteral("null")};
    return text.contains(u':') || text.contains(u'#') || text.contains(u'"') || text.startsWith(u' ')
        || text.endsWith(u' ') || words.contains(text);
}

bool hasFlowSyntax(const QString& text)
{
    for (const QChar c : text) {
        if (c == u',' || c == u'[' || c == u']' || c == u'\'' || c == u'"')
            return true;
    }
    return false;
}

// Double quotes with YAML's escapes for the backslash, the quote and the line
// breaks, so the value stays on its line.
QString doubleQuoted(const QString& text)
{
    QString result;
    result.reserve(text.size() + 2);
    result.append(u'"');
    for (const QChar c : text) {
        if (c == u'\\' || c == u'"')
            result.append(u'\\').append(c);
        else if (c == u'\n')
            result.append(QLatin1String("\\n"));
        else if (c == u'\r')
            result.append(QLatin1String("\\r"));
        else
            result.append(c);
    }
    result.append(u'"');
    return result;
}

// The flow splitter knows no escapes: a quote inside a double-quoted item
// would end its stretch. Such text goes in apostrophes, which take it as
// written, when it holds no apostrophe and no line break.
std::optional<QString> quotedText(const QString& text, Place place)
{
    if (place == Place::line || !text.contains(u'"'))
        return doubleQuoted(text);
    if (!text.contains(u'\'') && !hasLineBreak(text))
        return u'\'' + text + u'\'';
    return std::nullopt;
}

std::optional<QString> stringText(const QString& text, Place place)
{
    const FrontMatterValue value = FrontMatterValue::fromString(text);
    const bool mayBeBare = !quotedByTradition(text) && !hasLineBreak(text)
        && !(place == Place::flowItem && hasFlowSyntax(text));
    if (mayBeBare && readsBackAs(text, value))
        return text;
    const std::optional<QString> quoted = quotedText(text, place);
    if (quoted && readsBackAs(*quoted, value))
        return quoted;
    return std::nullopt;
}

QString dayText(const QDate& day)
{
    return QStringLiteral("%1-%2-%3")
        .arg(day.year(), 4, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

bool hasFourDigitYear(const QDate& day)
{
    return day.year() >= 1 && day.year() <= 9999;
}

// "yyyy-MM-dd" when that reads back as the same instant (local midnight),
// else the UTC date-time, with milliseconds when there are any.
std::optional<QString> dateText(const QDateTime& instant)
{
    if (!instant.isValid())
        return std::nullopt;
    const QDate localDay = instant.toLocalTime().date();
    if (hasFourDigitYear(localDay)) {
        const QString text = dayText(localDay);
        const std::optional<QDateTime> readBack = FrontMatterParser::parseDate(text);
        if (readBack && readBack->toMSecsSinceEpoch() == instant.toMSecsSinceEpoch())
            return text;
    }
    const QDateTime utc = instant.toUTC();
    if (!hasFourDigitYear(utc.date()))
        return std::nullopt;
    const QTime time = utc.time();
    QString text = dayText(utc.date()) + u'T' + time.toString(QStringLiteral("HH:mm:ss"));
    if (time.msec() != 0)
        text += u'.' + QStringLiteral("%1").arg(time.msec(), 3, 10, QLatin1Char('0'));
    return text + u'Z';
}

std::optional<QString> oneLineText(const FrontMatterValue& value, Place place);

std::optional<QString> flowText(const FrontMatterValue::Array& elements)
{
    QStringList items;
    for (const FrontMatterValue& element : elements) {
        const std::optional<QString> item = oneLineText(element, Place::flowItem);
        if (!item)
            return std::nullopt;
        items.append(*item);
    }
    return u'[' + items.join(QLatin1String(", ")) + u']';
}

// The one-line form of any value; an array as a flow array, checked whole
// where it stands on its own line.
std::optional<QString> oneLineText(const FrontMatterValue& value, Place place)
{
    switch (value.kind()) {
    case Kind::string:
        return stringText(*value.stringValue(), place);
    case Kind::date:
        return dateText(*value.dateValue());
    case Kind::array: {
        const std::optional<QString> text = flowText(*value.arrayValue());
        if (text && (place == Place::flowItem || readsBackAs(*text, value)))
            return text;
        return std::nullopt;
    }
    case Kind::dict:
        if (value.dictValue()->isEmpty())
            return QStringLiteral("{}");
        return std::nullopt;
    case Kind::null:
        return QStringLiteral("null");
    case Kind::int_:
    case Kind::double_:
    case Kind::bool_:
        break;
    }
    return value.asString();
}

// A character no key may hold: a control (a NUL cuts the text short for many
// readers), a line or paragraph separator (some editors break the line
// there), a non-character, or half of a surrogate pair.
bool isForbiddenInKey(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Other_Surrogate
        || category == QChar::Separator_Line || category == QChar::Separator_Paragraph || QChar::isNonCharacter(c);
}

// The code points of a text; a surrogate without its other half stays one.
std::vector<char32_t> codePoints(QStringView text)
{
    std::vector<char32_t> points;
    points.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            points.push_back(QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else {
            points.push_back(c.unicode());
        }
    }
    return points;
}

bool isValidKey(const QString& key)
{
    const std::vector<char32_t> points = codePoints(key);
    return !points.empty() && std::none_of(points.begin(), points.end(), isForbiddenInKey);
}

// The key as the user can read it: forbidden characters as \uXXXX.
QString printableKey(const QString& key)
{
    QString printable;
    for (const char32_t c : codePoints(key)) {
        if (isForbiddenInKey(c))
            printable += QStringLiteral("\\u") + QString::number(uint(c), 16).toUpper().rightJustified(4, u'0');
        else
            printable += QString::fromUcs4(&c, 1);
    }
    return printable;
}

bool isScalar(const FrontMatterValue& value)
{
    return !isContainer(value);
}

bool isNonEmptyDict(const FrontMatterValue& value)
{
    return value.kind() == Kind::dict && !value.dictValue()->isEmpty();
}

class Writer {
public:
    std::optional<FrontMatterRefusal> refusal;

    bool writeEntries(const FrontMatter& dict, int indent, bool nestedBlock, QStringList& lines)
    {
        bool first = true;
        for (const FrontMatter::Entry& entry : dict) {
            if (!writeEntry(entry.key, entry.value, indent, nestedBlock && first, lines))
                return false;
            first = false;
        }
        return true;
    }

private:
    bool refuse(Reason reason, const QString& key)
    {
        refusal = FrontMatterRefusal{reason, key};
        return false;
    }

    // The first line of a nested block decides its kind, so there a key that
    // begins with "- " would turn the block into an array.
    static bool keyReadsBack(const QString& prefix, const QString& key, bool firstInBlock)
    {
        const QString line = prefix + key + u':';
        const std::optional<FrontMatterSyntax::KeyLine> read = FrontMatterSyntax::readKeyLine(line);
        return read && read->indent == prefix.size() && read->key == key && read->valueText.isEmpty()
            && !(firstInBlock && FrontMatterSyntax::itemText(line));
    }

    static bool valueLineReadsBack(const QString& line, const QString& key, const QString& text)
    {
        const std::optional<FrontMatterSyntax::KeyLine> read = FrontMatterSyntax::readKeyLine(line);
        return read && read->key == key && read->valueText == text;
    }

    bool writeEntry(const QString& key, const FrontMatterValue& value, int indent, bool firstInBlock,
                    QStringList& lines)
    {
        if (!isValidKey(key))
            return refuse(Reason::invalidKey, key);
        const QString prefix(indent, u' ');
        if (!keyReadsBack(prefix, key, firstInBlock))
            return refuse(Reason::unreadableKey, key);
        const QString head = prefix + key + u':';
        if (isNonEmptyDict(value)) {
            lines.append(head);
            return writeEntries(*value.dictValue(), indent + 2, true, lines);
        }
        const FrontMatterValue::Array elements = value.arrayValue().value_or(FrontMatterValue::Array());
        const bool flowAllowed = std::all_of(elements.begin(), elements.end(), isScalar);
        const std::optional<QString> text = flowAllowed ? oneLineText(value, Place::line) : std::nullopt;
        if (text && valueLineReadsBack(head + u' ' + *text, key, *text)) {
            lines.append(head + u' ' + *text);
            return true;
        }
        // An array that cannot stand on its key's line takes the block form.
        if (value.kind() != Kind::array)
            return refuse(Reason::unwritableValue, key);
        lines.append(head);
        for (const FrontMatterValue& element : elements) {
            if (!writeElement(key, element, indent, lines))
                return false;
        }
        return true;
    }

    bool writeElement(const QString& key, const FrontMatterValue& element, int indent, QStringList& lines)
    {
        if (isNonEmptyDict(element))
            return writeDictElement(*element.dictValue(), indent, lines);
        const std::optional<QString> text = oneLineText(element, Place::line);
        const QString line = QString(indent + 2, u' ') + QLatin1String("- ") + text.value_or(QString());
        if (!text || FrontMatterSyntax::itemText(line) != *text)
            return refuse(Reason::unwritableValue, key);
        lines.append(line);
        return true;
    }

    // A map element keeps its lines' indentation relative to itself. Its first
    // entry shares the item line when the reader still sees a map there (a
    // further key line at the entries' indentation follows); otherwise the item
    // line holds only a comment, "- #", and all entries follow it.
    bool writeDictElement(const FrontMatter& dict, int indent, QStringList& lines)
    {
        const int entryIndent = indent + 4;
        QStringList entryLines;
        if (!writeEntries(dict, entryIndent, false, entryLines))
            return false;
        const QString itemPrefix = QString(indent + 2, u' ') + QLatin1String("- ");
        if (entryLines.size() >= 2 && FrontMatterParser::leadingSpaces(entryLines.at(1)) == entryIndent) {
            const QString firstLine = itemPrefix + entryLines.first().mid(entryIndent);
            if (sharesItemLine(firstLine, entryLines.first())) {
                lines.append(firstLine);
                lines.append(entryLines.mid(1));
                return true;
            }
        }
        lines.append(itemPrefix + u'#');
        lines.append(entryLines);
        return true;
    }

    static bool sharesItemLine(const QString& itemLine, const QString& entryLine)
    {
        const std::optional<QString> item = FrontMatterSyntax::itemText(itemLine);
        const std::optional<FrontMatterSyntax::KeyLine> fromItem =
            item ? FrontMatterSyntax::readKeyLine(*item) : std::nullopt;
        const std::optional<FrontMatterSyntax::KeyLine> alone = FrontMatterSyntax::readKeyLine(entryLine);
        return fromItem && alone && fromItem->key == alone->key && fromItem->valueText == alone->valueText;
    }
};

} // namespace

namespace FrontMatterParser {

FrontMatterWriteResult serialize(const FrontMatter& dict, int indent)
{
    for (const FrontMatter::Entry& entry : dict) {
        if (nestsDeeper(entry.value, maxDepth))
            return {std::nullopt, FrontMatterRefusal{FrontMatterRefusal::Reason::tooDeep, entry.key}};
    }
    Writer writer;
    QStringList lines;
    if (!writer.writeEntries(dict, indent, false, lines))
        return {std::nullopt, writer.refusal};
    return {lines.join(u'\n'), std::nullopt};
}

FrontMatterWriteResult serializeBlock(const FrontMatter& dict)
{
    FrontMatterWriteResult result = serialize(dict, 0);
    if (result.text)
        result.text = QLatin1String("---\n") + *result.text + QLatin1String("\n---");
    return result;
}

std::optional<QString> serializeScalar(const FrontMatterValue& value)
{
    if (nestsDeeper(value, maxDepth))
        return std::nullopt;
    return oneLineText(value, Place::line);
}

QString refusalText(const FrontMatterRefusal& refusal)
{
    if (refusal.reason == FrontMatterRefusal::Reason::invalidKey && refusal.key.isEmpty())
        return QStringLiteral("a front-matter key cannot be empty");
    const QString key = printableKey(refusal.key);
    if (refusal.reason == FrontMatterRefusal::Reason::invalidKey)
        return QStringLiteral("the front-matter key \"%1\" holds a character a key cannot hold").arg(key);
    return QStringLiteral("the front-matter key \"%1\" cannot be written").arg(key);
}

} // namespace FrontMatterParser
