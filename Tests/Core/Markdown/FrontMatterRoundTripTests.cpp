// Property tests of the writer's promise: what serializeBlock writes, extract
// reads back as the same values (a NaN matching a NaN).
#include "MirelNotesCore/Markdown/FrontMatterParser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

using Array = FrontMatterValue::Array;

// Pieces that make strings read as something else, break lines or flow
// arrays, or test the character rules.
const QStringList& fragments()
{
    static const QStringList pieces{
        "42", "-7", "+3", "007", "1.5", "-.5", "1e5", "0x1p3", "0x1.8p1", ".inf", "-.Inf", ".nan", "2024-01-01",
        "2024-01-01T10:00:00Z", "2024-02-30", "2024-01-01T10:00:00", "true", "False", "YES", "no", "null", "Null",
        "~", "on", "[", "]", "[a, b]", "{", "}", "{}", "'", "\"", "\\", "\\n", "\\\"", ":", ": ", "#", " #x", "a",
        "word", " ", "\t", "\n", "\r", "\r\n", ",", ", ", "é", "e\u0301", "日本", "😀", "👩‍💻", "\u00A0", "- ", "---",
        "...", "-", "'quoted'", "\"dq\"", "key: value", "http://x.org:80",
    };
    return pieces;
}

const QStringList& keyPool()
{
    static const QStringList keys{"title", "tags", "a", "B", "é", "e\u0301x", "日本", "😀", "\uE000", "key with spaces",
                                  "k-1", "'q'", "x:y", "a:", "Ω", "z9", "_"};
    return keys;
}

class Generator {
public:
    explicit Generator(unsigned seed) : m_random(seed) {}

    FrontMatter dictionary(int depth)
    {
        FrontMatter dict;
        const int count = pick(0, 5);
        for (int i = 0; i < count; ++i)
            dict.insert(key(), value(depth, false));
        return dict;
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    QString key()
    {
        if (pick(0, 3) == 0)
            return QStringLiteral("k%1").arg(pick(0, 99));
        return keyPool().at(pick(0, int(keyPool().size()) - 1));
    }

    // Inside an array that is itself an element, only the flow form is left,
    // which holds no maps and no text with both kinds of quotes.
    QString string(bool flowOnly)
    {
        QString text;
        for (int count = pick(0, 4); count > 0; --count)
            text += fragments().at(pick(0, int(fragments().size()) - 1));
        if (flowOnly && text.contains(u'"') && (text.contains(u'\'') || text.contains(u'\n') || text.contains(u'\r')))
            text.remove(u'"');
        return text;
    }

    double real()
    {
        switch (pick(0, 9)) {
        case 0:
            return std::numeric_limits<double>::infinity() * (pick(0, 1) ? 1 : -1);
        case 1:
            return std::numeric_limits<double>::quiet_NaN();
        case 2:
            return pick(0, 1) ? 0.0 : -0.0;
        case 3:
            return double(pick(-100000, 100000));
        default: {
            const double mantissa = std::uniform_real_distribution<double>(1.0, 2.0)(m_random);
            return std::ldexp(pick(0, 1) ? mantissa : -mantissa, pick(-1074, 1023));
        }
        }
    }

    QDateTime date()
    {
        const QDate day = QDate(1900, 1, 1).addDays(pick(0, 200 * 365));
        if (pick(0, 1))
            return day.startOfDay();
        return QDateTime(day, QTime(pick(0, 23), pick(0, 59), pick(0, 59), pick(0, 1) ? 0 : pick(0, 999)), Qt::UTC);
    }

    qint64 integer()
    {
        switch (pick(0, 3)) {
        case 0:
            return std::numeric_limits<qint64>::min();
        case 1:
            return std::numeric_limits<qint64>::max();
        default:
            return std::uniform_int_distribution<qint64>(-1000000000000LL, 1000000000000LL)(m_random);
        }
    }

    FrontMatterValue value(int depth, bool flowOnly)
    {
        const int kind = pick(0, depth >= 4 ? 6 : 8);
        switch (kind) {
        case 0:
        case 1:
            return FrontMatterValue::fromString(string(flowOnly));
        case 2:
            return FrontMatterValue::fromInt(integer());
        case 3:
            return FrontMatterValue::fromDouble(real());
        case 4:
            return FrontMatterValue::fromBool(pick(0, 1));
        case 5:
            return FrontMatterValue::fromDate(date());
        case 6:
            return FrontMatterValue();
        case 7: {
            Array elements;
            for (int count = pick(0, 4); count > 0; --count)
                elements.append(value(depth + 1, depth > 0 || flowOnly));
            return FrontMatterValue::fromArray(elements);
        }
        default:
            if (flowOnly)
                return FrontMatterValue::fromDict(FrontMatter());
            return FrontMatterValue::fromDict(dictionary(depth + 1));
        }
    }

    std::mt19937 m_random;
};

QString describe(const FrontMatter& dict)
{
    return FrontMatterValue::fromDict(dict).asString();
}

TEST(FrontMatterRoundTrip, RandomDictionariesReadBackAsWritten)
{
    for (unsigned seed = 1; seed <= 3000; ++seed) {
        Generator generator(seed);
        const FrontMatter input = generator.dictionary(0);
        const FrontMatterWriteResult written = FrontMatterParser::serializeBlock(input);
        ASSERT_TRUE(written.text.has_value())
            << "seed " << seed << " refused key " << written.refusal->key.toStdString() << " in "
            << describe(input).toStdString();
        const std::optional<FrontMatter> read = FrontMatterParser::extract(*written.text + QStringLiteral("\nbody"));
        ASSERT_TRUE(read.has_value()) << "seed " << seed << "\n" << written.text->toStdString();
        ASSERT_TRUE(read->isSame(input)) << "seed " << seed << "\n"
                                         << written.text->toStdString() << "\nread back as "
                                         << describe(*read).toStdString();
    }
}

// Reading a note, writing what was read and reading again changes nothing,
// and the second writing gives the same text.
TEST(FrontMatterRoundTrip, NoteTextsReachAFixedPoint)
{
    const char* notes[]{
        "---\ntitle: Weekly review\ntags: [work, \"q1, q2\", 2024]\ndate: 2024-03-05\nupdated: 2024-03-05T10:20:30.5+01:00\n"
        "status: done\npriority: 2\nscore: 4.50\nflag: Yes\n---\n# Body\n",
        "---\nproject:\n  name: Tide\n  owners:\n    - ana\n    - bo\n  meta:\n    created: 2023-12-01\n---\n",
        "---\ntasks:\n  - title: one\n    done: false\n  - title: two\n    sub:\n      deep: true\n  - plain\n  - [1, 2]\n---\n",
        "---\nquote: \"say \\\"hi\\\" \\\\ now\"\nsingle: 'it''s'\nurl: https://example.org/a:b\nempty:\nnothing: ~\n"
        "hex: 0x1.8p1\nexp: 1e5\nbig: 99999999999999999999\ntime: 12:30\n---\n",
        "---\n- a: 1\n'k: x': 2\né: 3\ne\u0301: 4\n😀: 5\n\uE000: 6\n---\n",
        "---\nitems:\n- not nested\nm:\n a: 1\nlist:\n  - a: 1\n  - k: v\n    nested:\n      - x\n---\n",
        "---\nweird: [a, [b, [c]], , 'd, e']\nodd: \"unterminated\nback: C:\\temp\\new\n---\n",
    };
    for (const char* note : notes) {
        const std::optional<FrontMatter> first = FrontMatterParser::extract(QString::fromUtf8(note));
        ASSERT_TRUE(first.has_value()) << note;
        const FrontMatterWriteResult written = FrontMatterParser::serializeBlock(*first);
        ASSERT_TRUE(written.text.has_value()) << note << " refused " << written.refusal->key.toStdString();
        const std::optional<FrontMatter> second = FrontMatterParser::extract(*written.text);
        ASSERT_TRUE(second.has_value()) << note;
        EXPECT_TRUE(second->isSame(*first)) << note << "\nwritten:\n" << written.text->toStdString();
        EXPECT_EQ(FrontMatterParser::serializeBlock(*second).text, written.text) << note;
    }
}

// Random line soup: whatever extract reads is written back faithfully, or
// refused with a reason.
TEST(FrontMatterRoundTrip, RandomNoteTextsReadBackOrAreRefused)
{
    const QStringList lineStarts{"", "  ", "    ", "\t", "- ", "  - ", "    - ", "#"};
    const QStringList lineBodies{"k: v", "k:", "a: [1, 'x, y', [2]]", "b: \"q\\\"\"", "c: 2024-01-01", "- item",
                                 "d: {}", "e: .nan", "f", "g: 'it''s'", "h:x", "i: \"a: b\"", "j: -", "- k: 1",
                                 "l: é", "m: e\u0301", ""};
    int refused = 0;
    for (unsigned seed = 1; seed <= 2000; ++seed) {
        std::mt19937 random(seed);
        const auto pick = [&random](const QStringList& list) {
            return list.at(std::uniform_int_distribution<int>(0, int(list.size()) - 1)(random));
        };
        QString text = QStringLiteral("---\n");
        for (int line = std::uniform_int_distribution<int>(1, 12)(random); line > 0; --line)
            text += pick(lineStarts) + pick(lineBodies) + u'\n';
        const std::optional<FrontMatter> first = FrontMatterParser::extract(text + QStringLiteral("---"));
        ASSERT_TRUE(first.has_value()) << text.toStdString();
        const FrontMatterWriteResult written = FrontMatterParser::serializeBlock(*first);
        if (!written.text) {
            ASSERT_TRUE(written.refusal.has_value());
            ++refused;
            continue;
        }
        const std::optional<FrontMatter> second = FrontMatterParser::extract(*written.text);
        ASSERT_TRUE(second.has_value() && second->isSame(*first))
            << text.toStdString() << "\nwritten:\n" << written.text->toStdString();
    }
    EXPECT_LT(refused, 200);
}

} // namespace
