#include "UserDefaultsSalvage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <optional>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Walks one file's bytes; every position is a byte offset.
class Walker {
public:
    // A byte order mark before the object is skipped, as Qt's reader skips it.
    explicit Walker(const QByteArray& bytes)
        : m_bytes(bytes)
        , m_at(bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0)
    {
    }

    void skipSpace()
    {
        while (m_at < m_bytes.size() && isSpace(m_bytes[m_at]))
            ++m_at;
    }
    bool atEnd() const { return m_at >= m_bytes.size(); }
    char peek() const { return m_bytes[m_at]; }
    void step() { ++m_at; }

    // The text of the string or value that starts here, moving past it; none
    // when the bytes end first.
    std::optional<QByteArray> takeString()
    {
        const std::optional<qsizetype> end = stringEnd(m_at);
        return take(end);
    }
    std::optional<QByteArray> takeValue()
    {
        const std::optional<qsizetype> end = valueEnd(m_at);
        return take(end);
    }

private:
    std::optional<QByteArray> take(std::optional<qsizetype> end)
    {
        if (!end)
            return std::nullopt;
        QByteArray text = m_bytes.mid(m_at, *end - m_at);
        m_at = *end;
        return text;
    }

    std::optional<qsizetype> stringEnd(qsizetype from) const
    {
        for (qsizetype i = from + 1; i < m_bytes.size(); ++i) {
            if (m_bytes[i] == '\\')
                ++i;
            else if (m_bytes[i] == '"')
                return i + 1;
        }
        return std::nullopt;
    }

    // Brackets are only counted here; whether they match is the value's own
    // parse's to find.
    std::optional<qsizetype> containerEnd(qsizetype from) const
    {
        qsizetype depth = 0;
        for (qsizetype i = from; i < m_bytes.size();) {
            const char c = m_bytes[i];
            if (c == '"') {
                const std::optional<qsizetype> end = stringEnd(i);
                if (!end)
                    return std::nullopt;
                i = *end;
                continue;
            }
            if (c == '{' || c == '[')
                ++depth;
            else if ((c == '}' || c == ']') && --depth == 0)
                return i + 1;
            ++i;
        }
        return std::nullopt;
    }

    std::optional<qsizetype> valueEnd(qsizetype from) const
    {
        if (from >= m_bytes.size())
            return std::nullopt;
        const char first = m_bytes[from];
        if (first == '"')
            return stringEnd(from);
        if (first == '{' || first == '[')
            return containerEnd(from);
        qsizetype i = from;
        while (i < m_bytes.size() && !isSpace(m_bytes[i]) && m_bytes[i] != ',' && m_bytes[i] != '}'
               && m_bytes[i] != ']')
            ++i;
        if (i == from || i == m_bytes.size())
            return std::nullopt; // nothing, or a scalar the end of the bytes may have cut
        return i;
    }

    const QByteArray& m_bytes;
    qsizetype m_at;
};

// One JSON value's text on its own, read by Qt's reader (which checks UTF-8
// and gives up past its nesting limit).
std::optional<QJsonValue> parsedValue(const QByteArray& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson('[' + text + ']', &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
        return std::nullopt;
    return document.array().at(0);
}

} // namespace

UserDefaultsSalvage UserDefaultsSalvage::read(const QByteArray& bytes)
{
    UserDefaultsSalvage salvage;
    Walker walker(bytes);
    walker.skipSpace();
    if (walker.atEnd() || walker.peek() != '{') {
        salvage.brokeOff = true;
        return salvage;
    }
    walker.step();
    for (;;) {
        walker.skipSpace();
        if (walker.atEnd() || (walker.peek() != '"' && walker.peek() != ',' && walker.peek() != '}')) {
            salvage.brokeOff = true;
            break;
        }
        if (walker.peek() == '}')
            break;
        if (walker.peek() == ',') {
            walker.step();
            continue;
        }
        const std::optional<QByteArray> keyText = walker.takeString();
        const std::optional<QJsonValue> key = keyText ? parsedValue(*keyText) : std::nullopt;
        walker.skipSpace();
        if (!keyText || walker.atEnd() || walker.peek() != ':') {
            salvage.brokeOff = true;
            break;
        }
        walker.step();
        walker.skipSpace();
        const std::optional<QByteArray> valueText = walker.takeValue();
        const QString name = key && key->isString() ? key->toString() : QString::fromUtf8(*keyText);
        const std::optional<QJsonValue> value = valueText && key ? parsedValue(*valueText) : std::nullopt;
        if (value)
            salvage.entries.insert(name, *value);
        else
            salvage.damagedKeys.append(name);
        if (!valueText) {
            salvage.brokeOff = true;
            break;
        }
    }
    return salvage;
}

QString UserDefaultsSalvage::resetSettings() const
{
    QStringList parts;
    for (const QString& key : damagedKeys)
        parts.append(u'"' + key + u'"');
    if (brokeOff)
        parts.append(entries.isEmpty() && damagedKeys.isEmpty() ? QStringLiteral("every setting")
                                                                 : QStringLiteral("every setting after the last one read"));
    if (parts.size() <= 1)
        return parts.join(QString());
    return parts.mid(0, parts.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + parts.last();
}
