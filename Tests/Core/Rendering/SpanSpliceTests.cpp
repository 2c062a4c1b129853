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

// Tables whose rows an edit may leave alone, shift, split, join or move in
// or out of a table, or whose alignments it may change.
const char* const tablePieces[] = {"\n", "\n\n", "|", " x |", "| a | b | c |\n", "|:--|--:|:-:|\n", ":", "-",
                                   "**b**", "`c|d`", "\\|", "\u00e9", "\U0001F600", "\r\n", "> ", "- ", "text "};

const char* const tableSeedText = "Intro\n\n| h1 | h2 | h3 |\n|:---|:---:|---:|\n| 1 | **2** | `3` |\n"
                                  "| a \\| b | \u00e9t\u00e9 | [l](http://x.y) |\n| 4 | 5 | 6 |\n| 7 | 8 |\n\n"
                                  "| x | y |\n|---|---|\n| p | q |\n| r | s |\nAfter\n";

// As the renderer chains them: each splice is handed the spans and the spare
// rows of the one before, which may hand back rows an earlier edit moved out.
TEST(SpanSpliceTest, RandomEditsOfTablesGiveTheSpansOfAWholeTokenize)
{
    int spliced = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 random(seed);
        QString text = QString::fromUtf8(tableSeedText);
        std::vector<Span> spans = MarkdownTokenizer::tokenize(text);
        std::vector<Span> spare;
        for (int step = 0; step < 40; ++step) {
            QString next = text;
            const qsizetype at = qsizetype(random() % (text.size() + 1));
            if (random() % 3 == 0 && !text.isEmpty())
                next.remove(at, std::min<qsizetype>(qsizetype(random() % 8) + 1, text.size() - at));
            else
                next.insert(at, QString::fromUtf8(tablePieces[random() % std::size(tablePieces)]));
            // Every third edit is undone at once, as an Enter and its undo.
            const bool undo = step % 3 == 2;
            for (const QString& after : undo ? std::vector{next, text} : std::vector{next}) {
                auto result = spliceSpans(text, spans, refsOf(text), after, diffTexts(text, after), std::move(spare));
                const std::vector<Span> expected = MarkdownTokenizer::tokenize(after);
                spare.clear();
                if (result) {
                    ++spliced;
                    ASSERT_EQ(result->spans, expected) << "seed " << seed << " step " << step << "\n"
                                                       << after.toStdString() << "\n----BEFORE\n" << text.toStdString();
                    expectUnchangedBefore(*result, spans, diffTexts(text, after));
                    spare = std::move(result->spareRows);
                }
                text = after;
                spans = expected;
            }
        }
    }
    EXPECT_GT(spliced, 1000);
}

QString wideTable(int columns, int rows)
{
    QString text = QStringLiteral("|") + QStringLiteral(" h |").repeated(columns) + u'\n' + u'|'
                 + QStringLiteral("---|").repeated(columns) + u'\n';
    for (int row = 0; row < rows; ++row) {
        text += u'|';
        for (int column = 0; column < columns; ++column)
            text += QStringLiteral(" %1 |").arg(row * columns + column);
        text += u'\n';
    }
    return text;
}

// The cells of row n of the first block (0 is the header).
const std::vector<Span>& cellsOfRow(const std::vector<Span>& spans, size_t n)
{
    return spans.front().children.at(n).children;
}

// An edit in one row of a wide table tokenizes that row again; the other
// rows keep their cells (the same storage, moved past the edit where they
// follow it), and the result is still that of a whole tokenize.
TEST(SpanSpliceTest, AnEditInOneRowOfATableKeepsTheCellsOfTheOthers)
{
    const QString text = wideTable(40, 6);
    const qsizetype rowFour = text.indexOf(QStringLiteral("| 120 |"));
    constexpr size_t none = size_t(-1);
    const struct {
        const char* name;
        qsizetype at;
        const char* inserted;
        size_t edited;    // the row tokenized again, if any
        size_t firstDown; // the first row that the edit moves down
    } cases[] = {
        {"a character in a cell", rowFour + 3, "x", 4, 5},
        {"a row split in two", text.indexOf(QStringLiteral("| 140 |"), rowFour), "\n", 4, 5},
        {"a new row after it", text.indexOf(u'\n', rowFour), "\n| new |", none, 5},
    };
    for (const auto& c : cases) {
        std::vector<Span> spans = MarkdownTokenizer::tokenize(text);
        std::vector<const Span*> before;
        for (size_t row = 0; row < spans.front().children.size(); ++row)
            before.push_back(cellsOfRow(spans, row).data());
        QString next = text;
        next.insert(c.at, QString::fromLatin1(c.inserted));
        const auto result = spliceSpans(text, std::move(spans), refsOf(text), next, diffTexts(text, next));
        ASSERT_TRUE(result) << c.name;
        ASSERT_EQ(result->spans, MarkdownTokenizer::tokenize(next)) << c.name;
        const size_t added = result->spans.front().children.size() - before.size();
        for (size_t row = 0; row < before.size(); ++row) {
            if (row == c.edited)
                continue;
            const size_t now = row < c.firstDown ? row : row + added;
            EXPECT_EQ(cellsOfRow(result->spans, now).data(), before[row]) << c.name << ", row " << row;
        }
    }
}

// A row whose alignments changed is tokenized again: its cells carry them.
TEST(SpanSpliceTest, ANewAlignmentTokenizesTheRowsAgain)
{
    const QString text = wideTable(3, 2);
    QString next = text;
    next.insert(text.indexOf(QStringLiteral("---")), u':');
    const auto result = spliceSpans(text, MarkdownTokenizer::tokenize(text), refsOf(text), next, diffTexts(text, next));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->spans, MarkdownTokenizer::tokenize(next));
    const auto* first = std::get_if<SpanKinds::TableCell>(&cellsOfRow(result->spans, 2).front().kind);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->align, ColumnAlign::left);
}

} // namespace
