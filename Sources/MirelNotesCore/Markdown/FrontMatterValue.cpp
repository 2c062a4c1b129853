#include "FrontMatterValue.h"

#include <QStringList>

#include <algorithm>
#include <vector>
#include <charconv>
#include <cmath>

namespace {

bool isAscii(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// Maps a UTF-16 unit so that comparing mapped units orders text by scalar
// value: surrogates (which carry U+10000 and above) move above U+E000-U+FFFF.
char16_t scalarOrderUnit(char16_t unit)
{
    if (unit >= 0xD800 && unit <= 0xDFFF)
        return char16_t(unit + 0x2000);
    if (unit >= 0xE000)
        return char16_t(unit - 0x800);
    return unit;
}

// Characters equal as characters: canonically equivalent spellings match.
bool sameCharacters(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    if (isAscii(a) && isAscii(b))
        return false;
    return FrontMatter::composedKey(a) == FrontMatter::composedKey(b);
}

bool sameDouble(double a, double b, bool sameNaN)
{
    if (sameNaN)
        return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
    return a == b;
}

QString joined(const QStringList& parts, const char* open, const char* close)
{
    return QLatin1String(open) + parts.join(QLatin1String(", ")) + QLatin1String(close);
}

// Shortest round-trip digits in the given notation.
std::string shortestDigits(double number, std::chars_format format)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number, format);
    return std::string(buffer, result.ptr);
}

// "1e+16" -> "1.0e+16", "2.5e-07" -> "2.5e-7": the mantissa always carries a
// "." (so the text reads back as a double, not as a word) and the exponent
// keeps its sign but no leading zeros.
std::string exponentNotation(double number)
{
    std::string digits = shortestDigits(number, std::chars_format::scientific);
    const std::size_t e = digits.find('e');
    std::string mantissa = digits.substr(0, e);
    if (mantissa.find('.') == std::string::npos)
        mantissa += ".0";
    const char sign = digits[e + 1];
    std::string exponent = digits.substr(e + 2);
    exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
    return mantissa + 'e' + sign + exponent;
}

} // namespace

bool operator<(const FrontMatter::Key& a, const FrontMatter::Key& b)
{
    const qsizetype common = std::min(a.composed.size(), b.composed.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = a.composed.at(i).unicode();
        const char16_t y = b.composed.at(i).unicode();
        if (x != y)
            return scalarOrderUnit(x) < scalarOrderUnit(y);
    }
    return a.composed.size() < b.composed.size();
}

struct FrontMatter::Data : QSharedData {
    Entries entries;
};

FrontMatter::FrontMatter() = default;
FrontMatter::FrontMatter(const FrontMatter&) = default;
FrontMatter::FrontMatter(FrontMatter&&) noexcept = default;
FrontMatter& FrontMatter::operator=(const FrontMatter&) = default;
FrontMatter& FrontMatter::operator=(FrontMatter&&) noexcept = default;
FrontMatter::~FrontMatter() = default;

QString FrontMatter::composedKey(const QString& key)
{
    return isAscii(key) ? key : key.normalized(QString::NormalizationForm_C);
}

const FrontMatter::Entries& FrontMatter::entries() const
{
    static const Entries none;
    return m_data ? m_data->entries : none;
}

bool FrontMatter::isEmpty() const { return entries().isEmpty(); }
qsizetype FrontMatter::size() const { return entries().size(); }

FrontMatter::Entries::const_iterator FrontMatter::position(const Key& filed) const
{
    return std::lower_bound(entries().cbegin(), entries().cend(), filed,
                            [](const Entry& entry, const Key& key) { return Key{composedKey(entry.key)} < key; });
}

bool FrontMatter::holds(Entries::const_iterator at, const Key& filed) const
{
    return at != entries().cend() && composedKey(at->key) == filed.composed;
}

bool FrontMatter::contains(const QString& key) const
{
    const Key filed{composedKey(key)};
    return holds(position(filed), filed);
}

std::optional<FrontMatterValue> FrontMatter::value(const QString& key) const
{
    const Key filed{composedKey(key)};
    const auto found = position(filed);
    if (!holds(found, filed))
        return std::nullopt;
    return found->value;
}

QList<QString> FrontMatter::keys() const
{
    QList<QString> spellings;
    spellings.reserve(size());
    for (const Entry& entry : entries())
        spellings.append(entry.key);
    return spellings;
}

void FrontMatter::insert(const QString& key, const FrontMatterValue& value)
{
    const Key filed{composedKey(key)};
    const auto found = position(filed);
    const qsizetype at = found - entries().cbegin();
    const bool held = holds(found, filed);
    if (!m_data)
        m_data = new Data;
    if (held)
        m_data->entries[at].value = value;
    else
        m_data->entries.insert(at, Entry{key, value});
}

FrontMatter FrontMatter::fromEntries(Entries entries)
{
    FrontMatter result;
    if (entries.isEmpty())
        return result;
    struct Filed {
        Key key;
        qsizetype at;
    };
    std::vector<Filed> order;
    order.reserve(size_t(entries.size()));
    for (qsizetype at = 0; at < entries.size(); ++at)
        order.push_back({Key{composedKey(entries.at(at).key)}, at});
    // Stable: of entries under one key, the first gives the spelling and the
    // last the value, as inserting them in turn does.
    std::stable_sort(order.begin(), order.end(), [](const Filed& a, const Filed& b) { return a.key < b.key; });
    result.m_data = new Data;
    Entries& filed = result.m_data->entries;
    filed.reserve(entries.size());
    for (size_t i = 0; i < order.size(); ++i) {
        Entry& entry = entries[order[i].at];
        if (i > 0 && order[i].key.composed == order[i - 1].key.composed)
            filed.last().value = std::move(entry.value);
        else
            filed.append(std::move(entry));
    }
    return result;
}

bool FrontMatter::remove(const QString& key)
{
    const Key filed{composedKey(key)};
    const auto found = position(filed);
    if (!holds(found, filed))
        return false;
    m_data->entries.removeAt(found - entries().cbegin());
    return true;
}

void FrontMatter::squeeze()
{
    if (m_data)
        m_data->entries.squeeze();
}

FrontMatter::Entries::const_iterator FrontMatter::begin() const { return entries().cbegin(); }
FrontMatter::Entries::const_iterator FrontMatter::end() const { return entries().cend(); }

namespace {

bool sameEntries(const FrontMatter& a, const FrontMatter& b, bool sameNaN)
{
    if (a.size() != b.size())
        return false;
    // Both iterate in the same key order, so equal key sets pair up in step.
    auto other = b.begin();
    for (auto it = a.begin(); it != a.end(); ++it, ++other) {
        if (FrontMatter::composedKey(it->key) != FrontMatter::composedKey(other->key))
            return false;
        if (sameNaN ? !it->value.isSame(other->value) : !(it->value == other->value))
            return false;
    }
    return true;
}

} // namespace

bool operator==(const FrontMatter& a, const FrontMatter& b) { return sameEntries(a, b, false); }
bool FrontMatter::isSame(const FrontMatter& other) const { return sameEntries(*this, other, true); }

FrontMatterValue::FrontMatterValue() : m_payload(std::monostate{}) {}
FrontMatterValue::FrontMatterValue(Payload payload) : m_payload(std::move(payload)) {}

FrontMatterValue FrontMatterValue::fromString(const QString& text) { return FrontMatterValue(Payload(text)); }
FrontMatterValue FrontMatterValue::fromInt(qint64 number) { return FrontMatterValue(Payload(number)); }
FrontMatterValue FrontMatterValue::fromDouble(double number) { return FrontMatterValue(Payload(number)); }
FrontMatterValue FrontMatterValue::fromBool(bool flag) { return FrontMatterValue(Payload(flag)); }
FrontMatterValue FrontMatterValue::fromDate(const QDateTime& instant) { return FrontMatterValue(Payload(instant)); }
FrontMatterValue FrontMatterValue::fromArray(const Array& elements) { return FrontMatterValue(Payload(elements)); }
FrontMatterValue FrontMatterValue::fromDict(const FrontMatter& dictionary) { return FrontMatterValue(Payload(dictionary)); }

FrontMatterValue::Kind FrontMatterValue::kind() const { return Kind(m_payload.index()); }

namespace {

template <typename T, typename Variant>
std::optional<T> payloadAs(const Variant& payload)
{
    if (const T* value = std::get_if<T>(&payload))
        return *value;
    return std::nullopt;
}

} // namespace

std::optional<QString> FrontMatterValue::stringValue() const { return payloadAs<QString>(m_payload); }
std::optional<qint64> FrontMatterValue::intValue() const { return payloadAs<qint64>(m_payload); }
std::optional<bool> FrontMatterValue::boolValue() const { return payloadAs<bool>(m_payload); }
std::optional<QDateTime> FrontMatterValue::dateValue() const { return payloadAs<QDateTime>(m_payload); }
std::optional<FrontMatterValue::Array> FrontMatterValue::arrayValue() const { return payloadAs<Array>(m_payload); }
std::optional<FrontMatter> FrontMatterValue::dictValue() const { return payloadAs<FrontMatter>(m_payload); }
bool FrontMatterValue::isNull() const { return kind() == Kind::null; }

std::optional<double> FrontMatterValue::doubleValue() const
{
    if (const qint64* number = std::get_if<qint64>(&m_payload))
        return double(*number);
    return payloadAs<double>(m_payload);
}

QString FrontMatterValue::asString() const
{
    switch (kind()) {
    case Kind::string:
        return std::get<QString>(m_payload);
    case Kind::int_:
        return QString::number(std::get<qint64>(m_payload));
    case Kind::double_:
        return doubleText(std::get<double>(m_payload));
    case Kind::bool_:
        return std::get<bool>(m_payload) ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::date:
        return std::get<QDateTime>(m_payload).toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
    case Kind::array: {
        QStringList parts;
        for (const FrontMatterValue& element : std::get<Array>(m_payload))
            parts.append(element.asString());
        return joined(parts, "[", "]");
    }
    case Kind::dict: {
        QStringList parts;
        for (const FrontMatter::Entry& entry : std::get<FrontMatter>(m_payload))
            parts.append(entry.key + QLatin1String(": ") + entry.value.asString());
        return joined(parts, "{", "}");
    }
    case Kind::null:
        break;
    }
    return QString();
}

bool FrontMatterValue::matches(const FrontMatterValue& other, bool sameNaN) const
{
    if (kind() != other.kind())
        return false;
    switch (kind()) {
    case Kind::string:
        return sameCharacters(std::get<QString>(m_payload), std::get<QString>(other.m_payload));
    case Kind::double_:
        return sameDouble(std::get<double>(m_payload), std::get<double>(other.m_payload), sameNaN);
    case Kind::date:
        return std::get<QDateTime>(m_payload).toMSecsSinceEpoch()
            == std::get<QDateTime>(other.m_payload).toMSecsSinceEpoch();
    case Kind::array: {
        const Array& mine = std::get<Array>(m_payload);
        const Array& theirs = std::get<Array>(other.m_payload);
        return std::equal(mine.begin(), mine.end(), theirs.begin(), theirs.end(),
                          [sameNaN](const FrontMatterValue& a, const FrontMatterValue& b) {
                              return a.matches(b, sameNaN);
                          });
    }
    case Kind::dict: {
        const FrontMatter& mine = std::get<FrontMatter>(m_payload);
        const FrontMatter& theirs = std::get<FrontMatter>(other.m_payload);
        return sameNaN ? mine.isSame(theirs) : mine == theirs;
    }
    case Kind::int_:
    case Kind::bool_:
    case Kind::null:
        break;
    }
    return m_payload == other.m_payload;
}

bool operator==(const FrontMatterValue& a, const FrontMatterValue& b) { return a.matches(b, false); }
bool FrontMatterValue::isSame(const FrontMatterValue& other) const { return matches(other, true); }

QString FrontMatterValue::doubleText(double number)
{
    if (std::isnan(number))
        return QStringLiteral(".nan");
    if (std::isinf(number))
        return number > 0 ? QStringLiteral(".inf") : QStringLiteral("-.inf");
    const double magnitude = std::fabs(number);
    if (magnitude != 0 && (magnitude < 1e-4 || magnitude >= 1e16))
        return QString::fromStdString(exponentNotation(number));
    std::string digits = shortestDigits(number, std::chars_format::fixed);
    if (digits.find('.') == std::string::npos)
        digits += ".0";
    return QString::fromStdString(digits);
}
