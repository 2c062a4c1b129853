#include "MirelNotesCore/Markdown/InlineIndex.h"

#include <QRandomGenerator>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

using Mark = InlineIndex::Mark;
using Lookup = InlineIndex::Lookup;

// The pieces the finders turn on: delimiters, brackets, escapes, the
// characters of the marks, and clusters of several code units that hold or
// follow them (which count as no mark).
const QStringList pieces{"*", "*", "_", "_", "`", "`", "[", "]", "(", ")", "\\", "\\", "a", " ", "@", ".", ":", "/",
                         "|", "\n", "\r\n", "~", "=", ">", "\"", "'", "]]", "**", "__", "``",
                         QStringLiteral("*\u0301"), QStringLiteral("`\u0301"), QStringLiteral("]\u0301"),
                         QStringLiteral("\\\u0301"), QStringLiteral("@\u0301"), QStringLiteral("e\u0301"), QStringLiteral("\U0001F600")};

QString randomText(QRandomGenerator& random, int maxPieces)
{
    QString text;
    for (int i = random.bounded(1, maxPieces); i > 0; --i)
        text += pieces[random.bounded(int(pieces.size()))];
    return text;
}

// A position of the slice where a cluster starts, as the scan asks about.
int randomStart(QRandomGenerator& random, const InlineIndex& index, int from)
{
    int k = from + random.bounded(index.size() - from + 1);
    while (!index.isClusterStart(k))
        ++k;
    return k;
}

// Asks the same question of every index and expects one answer.
template <typename Question>
void expectSameAnswer(std::array<InlineIndex, 3>& indexes, const Question& question, const std::string& what)
{
    const int searched = question(indexes[0]);
    ASSERT_EQ(searched, question(indexes[1])) << what;
    ASSERT_EQ(searched, question(indexes[2])) << what;
}

// One random question of each finder, from and limit on cluster starts.
void askEveryFinder(QRandomGenerator& random, std::array<InlineIndex, 3>& indexes, const std::string& text)
{
    const InlineIndex& first = indexes[0];
    const int from = randomStart(random, first, 0);
    const int limit = randomStart(random, first, from);
    const std::string where = text + " from " + std::to_string(from) + " limit " + std::to_string(limit);
    for (int mark = 0; mark < int(Mark::count); ++mark) {
        expectSameAnswer(indexes, [&](InlineIndex& index) { return index.find(Mark(mark), from, limit); },
                         "mark " + std::to_string(mark) + " in " + where);
    }
    for (char16_t delimiter : {u'*', u'_'}) {
        expectSameAnswer(indexes, [&](InlineIndex& index) { return index.findSingleCloser(delimiter, from, limit); },
                         "single closer in " + where);
    }
    expectSameAnswer(indexes, [&](InlineIndex& index) { return index.findMatchingBracket(from, limit); },
                     "bracket in " + where);
    expectSameAnswer(indexes, [&](InlineIndex& index) { return index.findMatchingParen(from, limit); },
                     "paren in " + where);
    expectSameAnswer(indexes, [&](InlineIndex& index) { return index.backtickRunEnd(from, limit); },
                     "backtick run end in " + where);
    const int length = random.bounded(1, 4);
    expectSameAnswer(indexes, [&](InlineIndex& index) { return index.findBacktickRun(length, from, limit); },
                     "backtick run of " + std::to_string(length) + " in " + where);
}

// The direct searches and the lists give the same answer to every question,
// and so does an index that switches from one to the other part way through
// a slice (its budget spent by the earlier questions).
TEST(InlineIndex, SearchesAndListsAnswerAlike)
{
    QRandomGenerator random(4242);
    for (int round = 0; round < 4000; ++round) {
        const TextClusters text(randomText(random, round % 2 == 0 ? 12 : 60));
        const qsizetype start = random.bounded(3) == 0 ? text.next(0) : 0;
        const TextRange slice{start, random.bounded(3) == 0 ? text.previous(text.size()) : text.size()};
        if (slice.end < slice.start)
            continue;
        std::array<InlineIndex, 3> indexes;
        indexes[0].reset(text, slice, Lookup::searchOnly);
        indexes[1].reset(text, slice, Lookup::indexOnly);
        indexes[2].reset(text, slice, Lookup::adaptive);
        const std::string input = text.text().toStdString();
        for (int question = 0; question < 12; ++question)
            ASSERT_NO_FATAL_FAILURE(askEveryFinder(random, indexes, input));
    }
}

// Slices long enough that a list outgrows the storage an index keeps from
// slice to slice (4 MB: a million positions, half a million runs), which
// then grows once to the count of its character instead of doubling: the
// lists hold every entry, also after a short slice in between.
TEST(InlineIndex, ListsGrownPastTheStorageKeptAnswerAlike)
{
    QRandomGenerator random(77);
    constexpr qsizetype length = 2200000;
    const QStringList units{"*a ", "**a *b ***c ", "[[]]", "``a`b ", ":.", QStringLiteral("]\u00E9"), "_a ~~b== c:d@e|f> \n"};
    std::array<InlineIndex, 3> indexes;
    for (const QString& unit : units) {
        const QString source = unit.repeated(length / unit.size() + 1).left(length);
        const TextClusters text(source);
        const std::string input = unit.toStdString() + " repeated";
        for (const TextRange slice : {TextRange{0, length}, TextRange{0, 40}, TextRange{7, length}}) {
            indexes[0].reset(text, slice, Lookup::searchOnly);
            indexes[1].reset(text, slice, Lookup::indexOnly);
            indexes[2].reset(text, slice, Lookup::adaptive);
            for (int question = 0; question < 3; ++question)
                ASSERT_NO_FATAL_FAILURE(askEveryFinder(random, indexes, input));
        }
    }
}

// Reset keeps the lists' storage but none of their content: an index built
// for a long slice answers a short one from that slice alone.
TEST(InlineIndex, ResetForgetsTheLastSlice)
{
    const TextClusters text(QString("**a** [b] `c` ").repeated(40) + "x*y");
    InlineIndex index(text, {0, text.size() - 3}, Lookup::indexOnly);
    EXPECT_EQ(index.find(Mark::doubleStar, 0, index.size()), 0);
    for (Lookup lookup : {Lookup::indexOnly, Lookup::searchOnly, Lookup::adaptive}) {
        index.reset(text, {text.size() - 3, text.size()}, lookup);
        EXPECT_EQ(index.find(Mark::doubleStar, 0, index.size()), -1);
        EXPECT_EQ(index.findMatchingBracket(0, index.size()), -1);
        EXPECT_EQ(index.findBacktickRun(1, 0, index.size()), -1);
        EXPECT_EQ(index.findSingleCloser(u'*', 0, index.size()), 1);
    }
}

// Texts dense with brackets that seldom close nearby, asked many times in a
// random order: past a few questions the lists answer from the nesting kept
// from the first one on, and a question behind that start has it kept anew.
TEST(InlineIndex, BracketNestingAnswersAlikeInAnyOrder)
{
    const QStringList bracketPieces{"[", "[", "[", "]", "(", "(", ")", "\\", "a", " ", "[[", "]]",
                                    QStringLiteral("]\u0301"), QStringLiteral("(\u0301"), QStringLiteral("\\\u0301")};
    QRandomGenerator random(9090);
    for (int round = 0; round < 300; ++round) {
        QString input;
        for (int i = random.bounded(20, 120); i > 0; --i)
            input += bracketPieces[random.bounded(int(bracketPieces.size()))];
        const TextClusters text(input);
        std::array<InlineIndex, 3> indexes;
        indexes[0].reset(text, {0, text.size()}, Lookup::searchOnly);
        indexes[1].reset(text, {0, text.size()}, Lookup::indexOnly);
        indexes[2].reset(text, {0, text.size()}, Lookup::adaptive);
        const std::string where = input.toStdString();
        for (int question = 0; question < 80; ++question) {
            const int from = randomStart(random, indexes[0], 0);
            const int limit = random.bounded(4) == 0 ? randomStart(random, indexes[0], from) : indexes[0].size();
            const std::string what = where + " from " + std::to_string(from) + " limit " + std::to_string(limit);
            ASSERT_NO_FATAL_FAILURE(expectSameAnswer(
                indexes, [&](InlineIndex& index) { return index.findMatchingBracket(from, limit); }, "bracket in " + what));
            ASSERT_NO_FATAL_FAILURE(expectSameAnswer(
                indexes, [&](InlineIndex& index) { return index.findMatchingParen(from, limit); }, "paren in " + what));
        }
    }
}

struct BracketQuestion {
    QString text;
    int from;
    int limit; // -1 for the slice end
    int expected;
};

// Each question asked alone, and again after the slice's near searches have
// failed often enough that the nesting answers it; escaped closers, limits
// that cut the answer off, questions before the first bracket and after the
// last closer.
TEST(InlineIndex, MatchingBracketsWhereShortcutsCouldGoWrong)
{
    // Nine opening brackets that close nowhere near: asked from just after
    // the first, each question reads past the near search's reach.
    const QString unclosed = "[[[[[[[[[";
    const std::vector<BracketQuestion> questions{
        {"[a]", 1, -1, 2},
        {"[a]", 1, 2, -1},
        {"[a]", 1, 3, 2},
        {"[a\\]b]", 1, -1, 5},
        {"[a\\\\]b]", 1, -1, 4},
        {"[a [b] c]", 1, -1, 8},
        {"[a [b] c]", 4, -1, 5},
        {"[a [b] c]", 6, -1, 8},
        {"[a [b] c]", 1, 8, -1},
        {"a] [b", 0, -1, 1},
        {"a] [b", 3, -1, -1},
        {"[a](b)", 4, -1, 5},
        {"[a](b", 4, -1, -1},
        {"x]" + QString("[y ").repeated(12) + "]", 0, -1, 1},
        {"x]" + QString("[y ").repeated(12) + "]", 3, -1, -1},
        {"x]" + QString("[y ").repeated(12) + "]", 36, -1, 38},
    };
    for (const BracketQuestion& q : questions) {
        for (bool exhausted : {false, true}) {
            const QString input = exhausted ? unclosed + q.text : q.text;
            const int shift = exhausted ? int(unclosed.size()) : 0;
            const TextClusters text(input);
            for (Lookup lookup : {Lookup::searchOnly, Lookup::indexOnly, Lookup::adaptive}) {
                InlineIndex index(text, {0, text.size()}, lookup);
                for (int miss = 0; exhausted && miss < 20; ++miss)
                    ASSERT_EQ(index.findMatchingBracket(1, index.size()), -1);
                const int limit = q.limit < 0 ? index.size() : q.limit + shift;
                const bool paren = q.text.at(q.from > 0 ? q.from - 1 : 0) == u'(';
                const int answer = paren ? index.findMatchingParen(q.from + shift, limit)
                                         : index.findMatchingBracket(q.from + shift, limit);
                EXPECT_EQ(answer, q.expected < 0 ? -1 : q.expected + shift)
                    << q.text.toStdString() << " from " << q.from << (exhausted ? " after misses" : "");
            }
        }
    }
}

struct BacktickQuestion {
    int length;
    int from;
    int limit; // -1 for the slice end
    int expected;
};

struct BacktickText {
    QString text;
    std::vector<BacktickQuestion> questions;
};

// Runs looked up by length: lengths no run has or only runs before the
// question have, long runs, limits that cut a run, a question from inside a
// run. One index answers a text's questions in order and then in reverse,
// so that a look-up behind the last one is asked too.
TEST(InlineIndex, BacktickRunsOfALengthWhereShortcutsCouldGoWrong)
{
    const QString longRuns = QString(12, u'`') + "a" + QString(7, u'`') + "b" + QString(12, u'`');
    const std::vector<BacktickText> texts{
        {"``a`b```c``",
         {{2, 2, -1, 9}, {2, 0, -1, 0}, {1, 1, -1, 3}, {1, 4, -1, -1}, {3, 0, -1, 5}, {3, 6, -1, -1},
          {4, 0, -1, -1}, {2, 9, -1, 9}, {2, 10, -1, -1}, {2, 2, 10, -1}, {1, 4, 10, 9}, {2, 2, 11, 9}}},
        {longRuns,
         {{12, 1, -1, 21}, {12, 21, -1, 21}, {12, 0, -1, 0}, {7, 0, -1, 13}, {7, 14, -1, -1}, {12, 0, 25, 0}, {12, 1, 25, -1},
          {4, 0, 25, 21}, {11, 1, -1, -1}, {13, 0, -1, -1}}},
        {"a\\``b`", {{1, 0, -1, 5}, {1, 3, -1, 5}, {1, 5, -1, 5}, {2, 0, -1, 2}, {2, 3, -1, -1}, {1, 6, -1, -1}}},
        {"no grave accents", {{1, 0, -1, -1}}},
    };
    for (const BacktickText& t : texts) {
        const TextClusters text(t.text);
        for (Lookup lookup : {Lookup::searchOnly, Lookup::indexOnly, Lookup::adaptive}) {
            InlineIndex index(text, {0, text.size()}, lookup);
            std::vector<BacktickQuestion> order = t.questions;
            order.insert(order.end(), t.questions.rbegin(), t.questions.rend());
            for (const BacktickQuestion& q : order) {
                const int limit = q.limit < 0 ? index.size() : q.limit;
                EXPECT_EQ(index.findBacktickRun(q.length, q.from, limit), q.expected)
                    << t.text.toStdString() << " length " << q.length << " from " << q.from << " limit " << limit;
            }
        }
    }
}

struct CloserQuestion {
    char16_t delimiter;
    int length; // 1: a single closer; 2 or 3: the doubled or tripled mark
    int from;
    int limit; // -1 for the slice end
    int expected;
};

struct CloserText {
    QString text;
    std::vector<CloserQuestion> questions;
};

int askCloser(InlineIndex& index, const CloserQuestion& q)
{
    const int limit = q.limit < 0 ? index.size() : q.limit;
    if (q.length == 1)
        return index.findSingleCloser(q.delimiter, q.from, limit);
    const bool star = q.delimiter == u'*';
    const Mark mark = q.length == 2 ? (star ? Mark::doubleStar : Mark::doubleUnderscore)
                                    : (star ? Mark::tripleStar : Mark::tripleUnderscore);
    return index.find(mark, q.from, limit);
}

// Emphasis closers near their question and far from it: even runs passed
// over, runs that limit cuts, questions from inside a run and just after an
// opener, escaped and doubly escaped delimiters. The questions are asked in
// order, in reverse and then again several times, so that an index answers
// some by reading near, some by searching and some from its lists.
TEST(InlineIndex, EmphasisClosersWhereShortcutsCouldGoWrong)
{
    const QString farCloser = "_a" + QString(20, u'b') + "_";
    const QString evenRuns = QString("a__").repeated(10) + "_";
    const std::vector<CloserText> texts{
        {"a_b_c__d_",
         {{u'_', 1, 2, -1, 3}, {u'_', 1, 4, -1, 8}, {u'_', 1, 4, 8, -1}, {u'_', 1, 4, 6, 5}, {u'_', 1, 7, -1, 8},
          {u'_', 1, 6, -1, 8}, {u'_', 2, 0, -1, 5}, {u'_', 2, 6, -1, -1}, {u'_', 2, 0, 6, -1}, {u'_', 2, 0, 7, 5},
          {u'*', 1, 0, -1, -1}, {u'_', 3, 0, -1, -1}}},
        {"x\\_y_z", {{u'_', 1, 0, -1, 4}, {u'_', 1, 3, -1, 4}, {u'_', 1, 5, -1, -1}}},
        {"x\\\\_y", {{u'_', 1, 0, -1, 3}, {u'_', 1, 4, -1, -1}}},
        {"\\__a__", {{u'_', 2, 0, -1, 4}, {u'_', 2, 1, -1, 4}, {u'_', 1, 0, -1, 2}, {u'_', 1, 3, -1, -1}}},
        {"**a*b***c",
         {{u'*', 3, 0, -1, 5}, {u'*', 2, 2, -1, 5}, {u'*', 2, 0, -1, 0}, {u'*', 1, 2, -1, 3}, {u'*', 1, 4, -1, 7},
          {u'*', 1, 4, 7, -1}, {u'*', 1, 4, 6, 5}, {u'*', 3, 6, -1, -1}, {u'*', 2, 6, 8, 6}, {u'*', 2, 6, 7, -1}}},
        {farCloser, {{u'_', 1, 1, -1, 22}, {u'_', 1, 1, 22, -1}, {u'_', 1, 22, -1, 22}, {u'_', 1, 23, -1, -1}}},
        {evenRuns,
         {{u'_', 1, 0, -1, 30}, {u'_', 1, 3, -1, 30}, {u'_', 1, 6, -1, 30}, {u'_', 1, 27, -1, 30}, {u'_', 1, 3, 28, -1},
          {u'_', 1, 3, 29, 28}, {u'_', 2, 2, -1, 4}, {u'_', 2, 26, -1, 28}, {u'_', 3, 0, -1, 28}, {u'_', 1, 31, -1, -1}}},
    };
    for (const CloserText& t : texts) {
        const TextClusters text(t.text);
        for (Lookup lookup : {Lookup::searchOnly, Lookup::indexOnly, Lookup::adaptive}) {
            InlineIndex index(text, {0, text.size()}, lookup);
            std::vector<CloserQuestion> order = t.questions;
            order.insert(order.end(), t.questions.rbegin(), t.questions.rend());
            for (int again = 0; again < 6; ++again)
                order.insert(order.end(), t.questions.begin(), t.questions.end());
            for (const CloserQuestion& q : order) {
                EXPECT_EQ(askCloser(index, q), q.expected)
                    << t.text.toStdString() << " delimiter " << char(q.delimiter) << " length " << q.length << " from "
                    << q.from << " limit " << q.limit;
            }
        }
    }
}

// A paragraph's index is reused from slice to slice: a nesting kept for one
// slice, and its near misses, say nothing of the next.
TEST(InlineIndex, ResetForgetsTheNesting)
{
    const TextClusters text(QString("[").repeated(30) + "] [a] x" + "[b]");
    const qsizetype tail = text.size() - 3;
    InlineIndex index(text, {0, tail}, Lookup::indexOnly);
    for (int miss = 0; miss < 20; ++miss)
        ASSERT_EQ(index.findMatchingBracket(1, index.size()), -1);
    EXPECT_EQ(index.findMatchingBracket(31, index.size()), -1);
    EXPECT_EQ(index.findMatchingBracket(33, index.size()), 34);
    index.reset(text, {tail, text.size()}, Lookup::indexOnly);
    EXPECT_EQ(index.findMatchingBracket(1, index.size()), 2);
    EXPECT_EQ(index.findMatchingBracket(0, index.size()), -1);
}

} // namespace
