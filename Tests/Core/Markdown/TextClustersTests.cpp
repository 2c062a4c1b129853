/*
 * Checks that TextClusters splits text into user-perceived characters exactly as
 * QTextBoundaryFinder does, and that the reading helpers built on those clusters respect them.
 * Fixed, random and long ASCII texts are walked with next() and compared with the finder's
 * boundaries, for complete tables and for tables built on demand. Later tests use short texts with
 * hand-counted positions for matching, classifying, trimming and counting. Positions are UTF-16
 * code units throughout, so one cluster may span several of them.
 */
#include "MirelNotesCore/Markdown/TextClusters.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Joins the character before it: "a" with this mark is one cluster of two code units.
const QString combiningAcute = QStringLiteral("\u0301");
// Two code units but one cluster, so no boundary falls between them.
const QString crlf = QStringLiteral("\r\n");
const QString lone = QString(QChar(0xD800)); // a high surrogate without its partner
const QString loneLow = QString(QChar(0xDC00));

// Collects boundaries by walking forward with next(), from 0 to the text's size. "a", a combining
// mark and "b" give 0, 2, 3, and an empty text gives just 0. The walk ends only if next() moves
// forward at each position before the end.
std::vector<qsizetype> boundariesOf(const TextClusters& text)
{
    std::vector<qsizetype> result{0};
    for (qsizetype pos = 0; pos < text.size();) {
        pos = text.next(pos);
        result.push_back(pos);
    }
    return result;
}

// The reference answer, taken from Qt without any use of TextClusters.
std::vector<qsizetype> finderBoundaries(const QString& text)
{
    // The finder starts at 0 and toNextBoundary() reports only later positions, so 0 is put in by
    // hand. The value -1 says that no boundary is left.
    std::vector<qsizetype> result{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary())
        result.push_back(at);
    // Fixes the answer for an empty text to the single boundary that boundariesOf() gives,
    // whatever the finder reports.
    if (text.isEmpty())
        return {0};
    return result;
}

TEST(TextClusters, BoundariesMatchTheFinderOverTheWholeText)
{
    // Each text holds a case where code units and clusters part ways. The two flags, for example,
    // are four regional indicators of two code units each, which pair up to give boundaries at 0,
    // 4 and 8, and then 9 after the "a".
    const QStringList texts{
        QString(),
        QStringLiteral("plain ascii *text*"),
        QStringLiteral("a\r\nb\r\rc\n\r"),
        QStringLiteral("*") + combiningAcute + QStringLiteral("*"),
        QStringLiteral("#") + combiningAcute + QStringLiteral(" heading"),
        QStringLiteral("x \U0001F3F4\u200D\u2620\uFE0F y"),
        QStringLiteral("\u2764\uFE0F\u200D\U0001F525!"),
        QStringLiteral("\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7a"), // two flags
        QStringLiteral("\u0600" "1 and e") + combiningAcute + combiningAcute,
        lone + QStringLiteral(" unpaired ") + loneLow + QStringLiteral(" surrogates ") + lone,
        QStringLiteral("\u1100\u1161\u11A8 hangul a\u0308b\u0308"),
        QStringLiteral("e") + combiningAcute + QStringLiteral("a") + combiningAcute + QStringLiteral("\r\n") + combiningAcute,
    };
    for (const QString& text : texts)
        EXPECT_EQ(boundariesOf(TextClusters(text)), finderBoundaries(text)) << text.toStdString();
}

TEST(TextClusters, RandomMixturesMatchTheFinder)
{
    // Pieces can combine across their joins: "\r" before "\n" becomes one cluster, and the high
    // surrogate before the low one becomes a valid pair.
    const QStringList pieces{QStringLiteral("a"), QStringLiteral("*"), QStringLiteral("\r"),
                             QStringLiteral("\n"), combiningAcute, QStringLiteral("\u200D"),
                             QStringLiteral("\U0001F525"), QStringLiteral("\uFE0F"),
                             QStringLiteral("\U0001F1E9"), QStringLiteral("\u0600"),
                             QStringLiteral("\u00E9"), lone, loneLow, QStringLiteral(" ")};
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    QRandomGenerator random(7);
    for (int round = 0; round < 2000; ++round) {
        QString text;
        // The upper bound is exclusive, so a text has 1 to 11 pieces.
        const int length = random.bounded(1, 12);
        for (int i = 0; i < length; ++i)
            text += pieces[random.bounded(int(pieces.size()))];
        // Stops at the first mismatch instead of reporting up to 2000 of them.
        ASSERT_EQ(boundariesOf(TextClusters(text)), finderBoundaries(text)) << text.toStdString();
    }
}

// Long ASCII runs are read several code units at a time: a CR LF pair or a
// non-ASCII character at any place inside such a step must still be seen.
TEST(TextClusters, LongAsciiRunsMatchTheFinderWhereverAPairOrMarkFalls)
{
    QRandomGenerator random(11);
    for (int round = 0; round < 500; ++round) {
        QString text;
        const int pieces = random.bounded(1, 12);
        for (int i = 0; i < pieces; ++i) {
            // Runs of 0 to 20 letters shift the next break to varying offsets within a step. An
            // empty run also lets a lone "\r" meet a following "\n" and form a pair.
            text += QString(random.bounded(0, 21), u'x');
            switch (random.bounded(4)) {
            case 0: text += crlf; break;
            case 1: text += combiningAcute; break;
            case 2: text += QStringLiteral("\r"); break;
            default: text += QStringLiteral("\n"); break;
            }
        }
        ASSERT_EQ(boundariesOf(TextClusters(text)), finderBoundaries(text)) << text.toStdString();
    }
}

// A table built on demand, first read from a line start, agrees with the
// complete one, also after a read before that line.
TEST(TextClusters, PartialTablesFromALineStartAgreeWithTheWholeTable)
{
    // The line feed is listed twice to make line starts more frequent.
    const QStringList pieces{QStringLiteral("a"), QStringLiteral("\r"), QStringLiteral("\n"), QStringLiteral("\n"),
                             combiningAcute, QStringLiteral("\u200D"), QStringLiteral("\U0001F525"),
                             QStringLiteral("\U0001F1E9"), QStringLiteral("\u00E9"), lone, loneLow};
    QRandomGenerator random(9);
    for (int round = 0; round < 500; ++round) {
        QString text;
        for (int i = random.bounded(1, 16); i > 0; --i)
            text += pieces[random.bounded(int(pieces.size()))];
        // The complete table is the yardstick here; the tests above compare it with the finder.
        const std::vector<qsizetype> whole = boundariesOf(TextClusters(text));
        for (qsizetype start = 0; start <= text.size(); ++start) {
            // A new table for each start, so that no earlier read has already filled in part of
            // it.
            const TextClusters partial = TextClusters::onDemand(text);
            std::vector<qsizetype> fromStart;
            std::copy_if(whole.begin(), whole.end(), std::back_inserter(fromStart),
                         [&](qsizetype pos) { return pos >= start; });
            // Counts only a position after a line feed that does not end a CR LF pair. Such a
            // position is a cluster boundary, so a walk from it must meet the same boundaries as
            // the complete table. The check for start < 2 keeps the index from going below zero.
            const bool lineStart = start > 0 && text[start - 1] == u'\n' && (start < 2 || text[start - 2] != u'\r');
            if (lineStart) {
                std::vector<qsizetype> walked;
                for (qsizetype pos = start; pos < text.size(); pos = partial.next(pos))
                    walked.push_back(pos);
                // The loop stops on reaching the size without storing it, so the final boundary is
                // added here. For a start at the very end it is the only entry.
                walked.push_back(text.size());
                EXPECT_EQ(walked, fromStart) << text.toStdString() << " from " << start;
            }
            // Reads backwards from every start, including 0 and places inside a cluster. The full
            // walk afterwards shows that what this read stored did not spoil the table.
            partial.previous(start);
            EXPECT_EQ(boundariesOf(partial), whole) << text.toStdString() << " from " << start;
        }
    }
}

// A table built on demand finds each window around non-ASCII text from
// whichever position is asked first, so reads in any order, from either end
// of a window or from the middle of a chain of stretches one ASCII character
// apart, must give the finder's answer.
TEST(TextClusters, OnDemandTablesAgreeWithTheFinderWhateverTheOrderOfReads)
{
    // The repeated "a" makes single ASCII characters between non-ASCII stretches more likely.
    const QStringList pieces{QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("\r"), QStringLiteral("\n"),
                             QStringLiteral(" "), combiningAcute, QStringLiteral("\u200D"),
                             QStringLiteral("\U0001F525"), QStringLiteral("\U0001F1E9"), QStringLiteral("\u0600"),
                             QStringLiteral("\u00E9"), lone, loneLow};
    QRandomGenerator random(13);
    for (int round = 0; round < 1000; ++round) {
        QString text;
        for (int i = random.bounded(1, 24); i > 0; --i)
            text += pieces[random.bounded(int(pieces.size()))];
        const std::vector<qsizetype> expected = finderBoundaries(text);
        // One entry for each position including the end: a text of 3 code units is asked about 0,
        // 1, 2 and 3, in shuffled order.
        std::vector<qsizetype> order(static_cast<size_t>(text.size()) + 1);
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), random);
        // One table serves all the shuffled reads, so each answer may depend on what earlier reads
        // have left in it.
        const TextClusters lazy = TextClusters::onDemand(text);
        std::vector<qsizetype> found;
        for (const qsizetype pos : order) {
            if (lazy.isBoundary(pos))
                found.push_back(pos);
        }
        // Boundaries were found in shuffled order, while the finder lists them ascending.
        std::sort(found.begin(), found.end());
        ASSERT_EQ(found, expected) << text.toStdString();
        // The same text again from a fresh table, this time read from front to back.
        ASSERT_EQ(boundariesOf(TextClusters::onDemand(text)), expected) << text.toStdString();
    }
}

// A copy reads the same text as its original, also once the original is gone
// and whether the table was complete or built on demand.
TEST(TextClusters, CopiesOutliveTheirOriginal)
{
    const QString source = QStringLiteral("x") + combiningAcute + QStringLiteral("*y\r\nz");
    // The optional allows the original to be destroyed before the end of the test. Nothing has
    // been read from it when it is copied and moved, so both results must still be able to build
    // their tables.
    std::optional<TextClusters> original(TextClusters::onDemand(source));
    const TextClusters copy = *original;
    const TextClusters moved = std::move(*original);
    original.reset();
    for (const TextClusters* text : {&copy, &moved}) {
        EXPECT_EQ(boundariesOf(*text), finderBoundaries(source));
        EXPECT_TRUE(text->isChar(2, u'*'));
        // The text's only line feed belongs to a CR LF cluster, which lineEnd() does not take as a
        // line end, so it runs through to the limit.
        EXPECT_EQ(text->lineEnd(0, text->size()), text->size());
    }
}

TEST(TextClusters, OneCharacterLiteralsMatchOnlySingleCodePointClusters)
{
    // Positions: "#" with its mark at 0, "#" at 2, CR LF at 3, a lone line feed at 5, "*" at 6,
    // and the size is 7.
    const TextClusters text(QStringLiteral("#") + combiningAcute + QStringLiteral("#\r\n\n*"));
    EXPECT_FALSE(text.isChar(0, u'#'));  // "#" with a combining mark
    EXPECT_TRUE(text.isChar(2, u'#'));
    EXPECT_FALSE(text.isChar(3, u'\r')); // CR LF is one cluster
    EXPECT_FALSE(text.isChar(3, u'\n'));
    EXPECT_TRUE(text.isChar(5, u'\n'));
    EXPECT_TRUE(text.isChar(6, u'*'));
    EXPECT_FALSE(text.isChar(7, u'*')); // past the end
    EXPECT_EQ(text.next(3), 5);
    EXPECT_EQ(text.previous(5), 3);
    // Passes over the CR LF at 3 and stops at the lone line feed.
    EXPECT_EQ(text.lineEnd(0, text.size()), 5);
}

TEST(TextClusters, StartsWithNeedsEveryCharacterAlone)
{
    // The marked "*" covers 4 to 6, the space is at 6 and "~~" covers 7 to 9, which is also the
    // size.
    const TextClusters text(QStringLiteral("**a**") + combiningAcute + QStringLiteral(" ~~"));
    EXPECT_TRUE(text.startsWith(0, u"**", text.size()));
    EXPECT_FALSE(text.startsWith(3, u"**", text.size())); // the second "*" carries a mark
    EXPECT_TRUE(text.startsWith(7, u"~~", text.size()));
    EXPECT_FALSE(text.startsWith(7, u"~~", 8)); // the limit cuts it
    EXPECT_EQ(text.find(u"~~", {0, text.size()}), std::optional<qsizetype>(7));
    // The pair at 0 lies before the range, and the one at 3 fails because its second "*" carries
    // the mark.
    EXPECT_EQ(text.find(u"**", {1, text.size()}), std::nullopt);
}

// Literals are passed either as views or as null-ended arrays; both forms
// must read the same, up to the limit and the text's end.
TEST(TextClusters, LiteralFormsAgree)
{
    const TextClusters text(QStringLiteral("**a**") + combiningAcute + QStringLiteral(" ~~\r\n"));
    // Includes the empty literal, and "\r" and "\n" alone, which each name only half of the CR LF
    // cluster.
    const std::u16string_view literals[] = {u"**", u"*a", u"~~", u"~~\r", u"\r", u"\n", u"", u" ~~"};
    for (const std::u16string_view literal : literals) {
        // The copy guarantees the ending null that c_str() passes on; a view alone promises none.
        const std::u16string terminated(literal);
        // Goes one position beyond each end, so out-of-range positions are covered for both forms.
        // The forms are compared only with each other, not with a fixed answer.
        for (qsizetype pos = -1; pos <= text.size() + 1; ++pos) {
            // The text has 11 code units, so the limits are 11, then 9, just before the CR LF, and
            // 4, inside the second pair of asterisks.
            for (const qsizetype limit : {text.size(), text.size() - 2, qsizetype(4)}) {
                EXPECT_EQ(text.startsWith(pos, terminated.c_str(), limit),
                          text.startsWith(pos, QStringView(literal), limit))
                    << QStringView(literal).toString().toStdString() << " at " << pos << " before " << limit;
            }
        }
    }
}

TEST(TextClusters, ClassifiesByTheFirstCodePoint)
{
    struct Case {
        QString character;
        bool letter;
        // Wider than decimal digits: fractions and Roman numerals count too.
        bool numeric;
        bool whiteSpace;
        // The part of white space that stays on the line: tabs and wide spaces are in, line feeds,
        // CR LF and the line separator are out.
        bool horizontal;
    };
    const std::vector<Case> cases{
        {QStringLiteral("a"), true, false, false, false},
        {QStringLiteral("\u00E9"), true, false, false, false},
        {QStringLiteral("e") + combiningAcute, true, false, false, false},
        {QStringLiteral("\u65E5"), true, false, false, false},            // CJK ideograph
        {QStringLiteral("\U0001D400"), true, false, false, false},        // mathematical bold A (outside the BMP)
        {QStringLiteral("\u0663"), false, true, false, false},            // Arabic-Indic three
        {QStringLiteral("\u00BD"), false, true, false, false},            // one half
        {QStringLiteral("\u2167"), false, true, false, false},            // Roman numeral eight
        {QStringLiteral("\U0001D7D8"), false, true, false, false},        // double-struck zero
        {QStringLiteral("\u00A0"), false, false, true, true},             // no-break space
        {QStringLiteral("\u3000"), false, false, true, true},             // ideographic space
        {QStringLiteral("\t"), false, false, true, true},
        {QStringLiteral("\n"), false, false, true, false},
        {QStringLiteral("\r\n"), false, false, true, false},
        {QStringLiteral("\u2028"), false, false, true, false},            // line separator
        {QStringLiteral("\u200B"), false, false, false, false},           // zero width space is no white space
        {QStringLiteral("\U0001F600"), false, false, false, false},
        {QStringLiteral("_"), false, false, false, false},
        {lone, false, false, false, false},
    };
    for (const Case& c : cases) {
        const TextClusters text(c.character);
        // Each sample must be a single cluster, or the checks at position 0 would describe only
        // its first part.
        ASSERT_EQ(text.next(0), text.size()) << c.character.toStdString();
        EXPECT_EQ(text.isLetter(0), c.letter) << c.character.toStdString();
        EXPECT_EQ(text.isNumeric(0), c.numeric) << c.character.toStdString();
        EXPECT_EQ(text.isWhiteSpace(0), c.whiteSpace) << c.character.toStdString();
        EXPECT_EQ(text.isHorizontalSpace(0), c.horizontal) << c.character.toStdString();
    }
}

TEST(TextClusters, CodePointJoinsSurrogatePairs)
{
    // The emoji takes 0 and 1, the unpaired surrogate 2 and the "x" 3: four code units, three
    // clusters.
    const TextClusters text(QStringLiteral("\U0001F600") + lone + QStringLiteral("x"));
    EXPECT_EQ(text.codePoint(0), U'\U0001F600');
    // An unpaired surrogate comes back as its own value, not as a replacement character.
    EXPECT_EQ(text.codePoint(2), char32_t(0xD800));
    EXPECT_EQ(text.next(0), 2);
    EXPECT_EQ(text.count({0, text.size()}), 3);
}

TEST(TextClusters, TrimsHorizontalSpaceOnly)
{
    // "a" is at 3, "b" at 5, the no-break space at 6 and the line feed at 8.
    const TextClusters text(QStringLiteral("\t \u2003a b\u00A0 \n"));
    // The line feed is not horizontal space, so it ends the trimming at the back at once and the
    // spaces before it stay. The next check leaves it out of the range, and the end moves back to
    // 6.
    EXPECT_EQ(text.trimmed({0, text.size()}), (TextRange{3, text.size()}));
    EXPECT_EQ(text.trimmed({0, text.size() - 1}), (TextRange{3, 6}));
    // A range of nothing but space shrinks to an empty one at its end.
    EXPECT_EQ(text.trimmed({0, 3}), (TextRange{3, 3}));
}

TEST(TextClusters, AdvanceAndCountGoByCluster)
{
    // Clusters begin at 0, 2, 4 and 6, and the size is 7.
    const TextClusters text(QStringLiteral("a") + combiningAcute + crlf + QStringLiteral("\U0001F600b"));
    EXPECT_EQ(text.count({0, text.size()}), 4);
    EXPECT_EQ(text.advance(0, 2, text.size()), 4);
    EXPECT_EQ(text.advance(0, 3, text.size()), 6);
    // Asking for more clusters than there are stops at the limit.
    EXPECT_EQ(text.advance(0, 99, text.size()), text.size());
    // The third cluster would end at 6, past the limit, so the limit itself is returned although 5
    // lies inside the emoji.
    EXPECT_EQ(text.advance(0, 3, 5), 5);
    EXPECT_EQ(text.string({2, 4}), crlf);
}

TEST(TextClusters, AnEmptyTextHasOneBoundary)
{
    const TextClusters text{QString()};
    EXPECT_TRUE(text.isBoundary(0));
    // next() and previous() stay in place here, so a loop over clusters must compare its position
    // with the size, as boundariesOf() does, and not wait for a change.
    EXPECT_EQ(text.next(0), 0);
    EXPECT_EQ(text.previous(0), 0);
    EXPECT_EQ(text.lineEnd(0, 0), 0);
    EXPECT_FALSE(text.isChar(0, u'a'));
}

} // namespace
