// Feeds bytes to the front-matter reader and checks the writer's promise on
// what it read and on values built from the bytes: whatever serializeBlock or
// serializeScalar writes reads back as the same values, or the writer refuses;
// and an edit of one key changes no line outside that key's lines.
#include "FrontMatterEditChecks.h"

#include "MirelNotesCore/Markdown/FrontMatterParser.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Writes the message before aborting, because the abort is what makes the fuzzer keep the input,
// and nothing after it runs.
void fail(const char* what, const QString& text)
{
    std::fprintf(stderr, "%s\n%s\n", what, text.toUtf8().constData());
    std::abort();
}

void checkRoundTrip(const FrontMatter& dict)
{
    // A refusal passes only if it carries a reason, so the writer cannot hide a value it fails to
    // handle behind an empty result.
    const FrontMatterWriteResult written = FrontMatterParser::serializeBlock(dict);
    if (!written.text) {
        if (!written.refusal)
            fail("refused without a reason", QString());
        return;
    }
    // No block found counts as a failure too: text the writer produced must at least be recognised
    // as front matter by the reader.
    const std::optional<FrontMatter> read = FrontMatterParser::extract(*written.text);
    if (!read || !read->isSame(dict))
        fail("written block reads back differently", *written.text);
}

void checkScalar(const FrontMatterValue& value)
{
    // The scalar writer gives no reason when it returns nothing, so here a refusal is accepted
    // without a further check.
    const std::optional<QString> text = FrontMatterParser::serializeScalar(value);
    if (text && !FrontMatterParser::parseValue(*text).isSame(value))
        fail("written scalar reads back differently", *text);
}

// Builds a dictionary from the bytes: each byte picks what comes next, and
// runs of bytes become strings, keys and numbers.
class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    FrontMatter dictionary(int depth)
    {
        FrontMatter dict;
        for (int count = byte() % 4; count > 0 && !atEnd(); --count)
            dict.insert(text(), value(depth));
        return dict;
    }

private:
    bool atEnd() const { return m_pos >= m_size; }
    // Past the end this yields 0 instead of failing. Counts then become 0 and value() picks an
    // empty string, so decoding always comes to a stop.
    std::uint8_t byte() { return atEnd() ? 0 : m_data[m_pos++]; }

    QString text()
    {
        const std::size_t length = std::min<std::size_t>(byte() % 16, m_size - std::min(m_pos, m_size));
        const QString result = QString::fromUtf8(reinterpret_cast<const char*>(m_data + m_pos), qsizetype(length));
        m_pos += length;
        return result;
    }

    qint64 number()
    {
        // Gathers eight bytes, highest first, in an unsigned type so that the shifts cannot
        // overflow a signed one. Bytes missing at the end count as 0: a lone last byte 01 gives
        // 2^56.
        quint64 bits = 0;
        for (int i = 0; i < 8; ++i)
            bits = (bits << 8) | byte();
        return qint64(bits);
    }

    FrontMatterValue value(int depth)
    {
        // From depth 3 on only the six kinds without children remain, which bounds the recursion.
        // A byte of 6 makes an array at depth 0 but a string at depth 3, since 6 % 6 is 0.
        switch (byte() % (depth >= 3 ? 6 : 8)) {
        case 0:
            return FrontMatterValue::fromString(text());
        case 1:
            return FrontMatterValue::fromInt(number());
        case 2: {
            // Copying the raw bits, rather than converting the integer, lets NaN, the infinities,
            // negative zero and subnormal numbers turn up.
            const qint64 bits = number();
            double real;
            std::memcpy(&real, &bits, sizeof real);
            return FrontMatterValue::fromDouble(real);
        }
        case 3:
            return FrontMatterValue::fromBool(byte() & 1);
        case 4:
            // The remainder keeps the sign, so dates fall up to about 12,675 years before or after
            // 1970.
            return FrontMatterValue::fromDate(QDateTime::fromMSecsSinceEpoch(number() % 400000000000000LL, Qt::UTC));
        case 5:
            return FrontMatterValue();
        case 6: {
            FrontMatterValue::Array elements;
            for (int count = byte() % 4; count > 0 && !atEnd(); --count)
                elements.append(value(depth + 1));
            return FrontMatterValue::fromArray(elements);
        }
        default:
            return FrontMatterValue::fromDict(dictionary(depth + 1));
        }
    }

    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    // The second form puts the bytes between two fences, so the inside of a block is exercised
    // even when the input has no fences of its own.
    for (const QString& note : {text, QStringLiteral("---\n") + text + QStringLiteral("\n---")}) {
        if (const std::optional<FrontMatter> dict = FrontMatterParser::extract(note))
            checkRoundTrip(*dict);
        FrontMatterEditChecks::checkEdits(note);
    }
    checkScalar(FrontMatterParser::parseValue(text));

    // Starts again at the first byte: the same input that was read as text above now steers the
    // building of values, some of which no parsed text might give.
    ByteReader reader(data, size);
    const FrontMatter built = reader.dictionary(0);
    checkRoundTrip(built);
    // Only top-level values are tried as scalars; nested ones are covered by the round trip of the
    // whole block.
    for (const FrontMatter::Entry& entry : built)
        checkScalar(entry.value);
    return 0;
}
