#include "MirelNotesCore/Rendering/SpanSplice.h"

#include "MirelNotesCore/Markdown/BlockLines.h"
#include "MirelNotesCore/Markdown/BlockTokenizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

LinkReferences refsOf(const QString& text)
{
    const TextClusters clusters(text);
    return MarkdownTokenizer::collectLinkRefs({0, clusters.size()}, clusters);
}

TEST(SpanSpliceTest, DiffStripsTheCommonPrefixAndSuffix)
{
    const struct {
        const char* before;
        const char* after;
        TextChange expected;
    } cases[] = {
        {"abc", "abc", {3, 3, 3}},    {"abc", "abXc", {2, 2, 3}}, {"abc", "ac", {1, 2, 1}},
        {"aaa", "aaaa", {3, 3, 4}},   {"", "x", {0, 0, 1}},       {"x\ny", "", {0, 3, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(diffTexts(QString::fromLatin1(c.before), QString::fromLatin1(c.after)), c.expected) << c.before;
    const TextChange change{4, 6, 9};
    EXPECT_EQ(change.map(3), 3);
    EXPECT_EQ(change.map(5), 4);
    EXPECT_EQ(change.map(6), 9);
}

// Pieces whose insertion or removal changes how neighbouring lines read.
const char* const pieces[] = {"```\n", "```", "~~~\n", "---\n", "===\n", "| a | b |\n", "|---|---|\n",
                              "[ref]: http://x.y\n", "> ", "- ", "1. ", "\n", "\n\n", "    ", "**", "`", "[ref]",
                              "text ", "# ", "[x] ", ":smile:", "==", "~~", "|", "\r\n", "\r"};

const char* const seedText = "# Title\n\nA paragraph with **bold** and `code`.\nSecond line\n===\n\n"
                             "```swift\nlet x = 1\n```\n\n| h | i |\n|---|---|\n| 1 | 2 |\n\n"
                             "> quote\n> more\n\n- item\n  continued\n- [x] done\n\n[ref]: http://example.com\n"
                             "See [ref] and ~~gone~~.\n\n---\n\nLast ==mark==\n";

QString randomEdit(std::mt19937& random, const QString& text)
{
    QString next = text;
    const qsizetype at = qsizetype(random() % (text.size() + 1));
    if (random() % 3 == 0 && !text.isEmpty()) {
        const qsizetype length = std::min<qsizetype>(qsizetype(random() % 12) + 1, text.size() - at);
        next.remove(at, length);
    } else {
        next.insert(at, QString::fromLatin1(pieces[random() % std::size(pieces)]));
    }
    return next;
}

// Every block tokenized again before the changed part lies wholly before the
// edit and equals the block it replaced.
void expectUnchangedBefore(const SplicedSpans& result, const std::vector<Span>& old, TextChange change)
{
    EXPECT_GE(result.changed.start, result.retokenized.start);
    EXPECT_EQ(result.changed.end, result.retokenized.end);
    for (const Span& span : result.spans) {
        if (span.range.start < result.retokenized.start || span.range.start >= result.changed.start)
            continue;
        EXPECT_LT(span.range.end, change.start);
        EXPECT_NE(std::find(old.begin(), old.end(), span), old.end()) << span.range.start;
    }
}

TEST(SpanSpliceTest, RandomEditsGiveTheSpansOfAWholeTokenize)
{
    int spliced = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 random(seed);
        QString text = QString::fromLatin1(seedText);
        std::vector<Span> spans = MarkdownTokenizer::tokenize(text);
        LinkReferences refs = refsOf(text);
        for (int step = 0; step < 60; ++step) {
            const QString next = randomEdit(random, text);
            const auto result = spliceSpans(text, spans, refs, next, diffTexts(text, next));
            const std::vector<Span> expected = MarkdownTokenizer::tokenize(next);
            if (result) {
                ++spliced;
                ASSERT_EQ(result->spans, expected) << "seed " << seed << " step " << step << "\n"
                                                   << next.toStdString() << "\n----BEFORE\n" << text.toStdString();
                EXPECT_LE(result->retokenized.start, diffTexts(text, next).start);
                expectUnchangedBefore(*result, spans, diffTexts(text, next));
            }
            text = next;
            spans = expected;
            refs = refsOf(text);
        }
    }
    EXPECT_GT(spliced, 1000); // most edits are spliced, not handed back for a whole pass
}

TEST(SpanSpliceTest, EditsThatReachTheWholeTextAskForAFullTokenize)
{
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"---\ntitle: a\n---\nbody\n", "---\ntitle: b\n---\nbody\n"}, // inside front matter
        {"---\nbody\n", "---\nbody\n---\n"},                          // a closing line makes front matter
        {"[a]: http://x\ntext [a]\n", "[a]: http://y\ntext [a]\n"},   // a definition changed
        {"text [a]\n", "text [a]\n[a]: http://x\n"},                  // a definition added
        {"x\n\n[a]: http://x\n[a]\n", "x\n\r\n[a]: http://x\n[a]\n"},   // CR LF joins the definition to a line
    };
    for (const auto& c : cases) {
        const QString before = QString::fromLatin1(c.before);
        const QString after = QString::fromLatin1(c.after);
        EXPECT_FALSE(spliceSpans(before, MarkdownTokenizer::tokenize(before), refsOf(before), after,
                                 diffTexts(before, after)))
            << c.after;
    }
}

TEST(SpanSpliceTest, AOneCharacterEditRetokenizesOnlyNearbyBlocks)
{
    QString text;
    for (int i = 0; i < 2000; ++i)
        text += QStringLiteral("Paragraph %1 with *some* text.\n\n").arg(i);
    const std::vector<Span> spans = MarkdownTokenizer::tokenize(text);
    QString next = text;
    const qsizetype at = text.size() / 2;
    next.insert(at, u'x');
    const auto result = spliceSpans(text, spans, refsOf(text), next, diffTexts(text, next));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->spans, MarkdownTokenizer::tokenize(next));
    EXPECT_LT(result->retokenized.length(), 200);
}

// The blocks tokenized again before an edit that came out the same are not
// part of what changed: a table two blocks above a keystroke keeps its styling.
TEST(SpanSpliceTest, UnchangedBlocksBeforeTheEditAreNotChanged)
{
    const QString text = QStringLiteral("intro\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\nclosing words\n");
    const qsizetype at = text.indexOf(QStringLiteral("words"));
    QString next = text;
    next.insert(at, u'z');
    const auto result = spliceSpans(text, MarkdownTokenizer::tokenize(text), refsOf(text), next, diffTexts(text, next));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->spans, MarkdownTokenizer::tokenize(next));
    EXPECT_LT(result->retokenized.start, text.indexOf(u'|'));
    EXPECT_EQ(result->changed.start, text.indexOf(QStringLiteral("closing")));
    // An edit of the table itself changes it.
    QString edited = text;
    edited.insert(text.indexOf(u'a'), u'z');
    const auto inTable =
        spliceSpans(text, MarkdownTokenizer::tokenize(text), refsOf(text), edited, diffTexts(text, edited));
    ASSERT_TRUE(inTable);
    EXPECT_LE(inTable->changed.start, text.indexOf(u'|'));
}

} // namespace
