/*
 * Checks how note text is cut into a front matter block and a body, how task lines and a title are
 * taken from that body, and how block and body are joined again. Table tests drive the single
 * steps; fromText then runs them together, so line numbers and title come from the body left after
 * the cut. The cap test also counts lines in the shared LogStore, which it can do once its rows
 * have run.
 */
#include "MirelNotesCore/Database/MarkdownDocument.h"
#include "MirelNotesCore/Platform/LogStore.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

struct SplitCase {
    const char* name;
    const char* text;
    bool hasFrontMatter;
    const char* body;
};

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, SplitsBlockFromBody)
{
    const SplitCase& c = GetParam();
    const auto [frontMatter, body] = MarkdownDocument::splitFrontMatter(QString::fromUtf8(c.text));
    EXPECT_EQ(!frontMatter.isEmpty(), c.hasFrontMatter);
    EXPECT_EQ(body, QString::fromUtf8(c.body));
}

// Once a block is cut off, blank lines around the body are dropped, while the row "none" keeps its
// text untouched. A closing fence may be --- or ..., may carry trailing blanks and may end the
// text. An empty block, an unclosed one and CR LF fences cut nothing: the whole text is the body.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTest,
    ::testing::Values(SplitCase{"none", "\n\nHello\n", false, "\n\nHello\n"},
                      SplitCase{"plain", "---\nkey: 1\n---\n\nBody\n", true, "Body"},
                      SplitCase{"dots", "---\nkey: 1\n...\nBody", true, "Body"},
                      SplitCase{"fenceBlanks", "--- \t\nkey: 1\n---  \nBody\n\n", true, "Body"},
                      SplitCase{"emptyBlock", "---\n---\nBody", false, "---\n---\nBody"},
                      SplitCase{"unclosed", "---\nkey: 1\nBody", false, "---\nkey: 1\nBody"},
                      SplitCase{"nothingAfter", "---\nkey: 1\n---", true, ""},
                      SplitCase{"keepsInnerBlanks", "---\nk: v\n---\n\nA\n\nB\n\n", true, "A\n\nB"},
                      SplitCase{"crlfAsRead", "---\r\nkey: 1\r\n---\r\nBody", false, "---\r\nkey: 1\r\n---\r\nBody"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(MarkdownDocumentTest, SplitKeepsTheReadersValues)
{
    const auto [frontMatter, body] = MarkdownDocument::splitFrontMatter(QStringLiteral("---\ntitle: Hi\n---\nx"));
    ASSERT_TRUE(frontMatter.contains(QStringLiteral("title")));
    EXPECT_EQ(frontMatter.value(QStringLiteral("title")), FrontMatterValue::fromString(QStringLiteral("Hi")));
}

// lines holds, in order of appearance, the zero-based body line, the text after the marker and
// whether the box is checked.
struct CheckboxCase {
    const char* name;
    const char* body;
    QList<MarkdownDocument::CheckboxLine> lines;
};

class CheckboxTest : public ::testing::TestWithParam<CheckboxCase> {};

TEST_P(CheckboxTest, FindsTaskLines)
{
    EXPECT_EQ(MarkdownDocument::extractCheckboxLines(QString::fromUtf8(GetParam().body)), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckboxTest,
    ::testing::Values(
        CheckboxCase{"open", "- [ ] buy milk", {{0, QStringLiteral("buy milk"), false}}},
        CheckboxCase{"checkedIndented", "a\n\t  - [X] done   ", {{1, QStringLiteral("done"), true}}},
        CheckboxCase{"lowerX", "- [x] a\n- [ ]  two", {{0, QStringLiteral("a"), true}, {1, QStringLiteral(" two"), false}}},
        CheckboxCase{"noFinalSpace", "- [ ]\n- [x]", {}},
        CheckboxCase{"otherBullets", "* [ ] a\n+ [ ] b\n1. [ ] c\n- [y] d", {}},
        CheckboxCase{"markerThenMark", "- [ ] \u0301x", {}},
        CheckboxCase{"markersInsideLines", "x - [ ] not\n\n- [ ] b - [x] c\n- [", {{2, QStringLiteral("b - [x] c"), false}}},
        CheckboxCase{"bracketsElsewhere", "[a](b) - [ ] c\n[ ] d\n-[ ] e\n[\n- [ ] f", {{4, QStringLiteral("f"), false}}},
        CheckboxCase{"countsBlankLines", "\n\n- [ ] a\n\n\n  - [x] b\n", {{2, QStringLiteral("a"), false}, {5, QStringLiteral("b"), true}}}),
    [](const auto& row) { return std::string(row.param.name); });

struct TitleCase {
    const char* name;
    const char* body;
    const char* file;
    const char* title;
};

class TitleTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TitleTest, TakesFirstLevelOneHeading)
{
    const TitleCase& c = GetParam();
    const QUrl url = QUrl::fromLocalFile(QStringLiteral("/v/") + QString::fromUtf8(c.file));
    EXPECT_EQ(MarkdownDocument::extractTitle(QString::fromUtf8(c.body), url), QString::fromUtf8(c.title));
}

// A heading needs a single #, a space and some text; it may be indented, and its text is trimmed.
// The first such line wins, even inside a code fence. Without one the title is the file name less
// its last extension, so v1.2.md gives v1.2.
INSTANTIATE_TEST_SUITE_P(
    Cases, TitleTest,
    ::testing::Values(TitleCase{"spaces", "text\n  #  Plan  \n# Later", "a.md", "Plan"},
                      TitleCase{"levelTwoOnly", "## Sub\n#NoSpace\n#", "Meeting notes.md", "Meeting notes"},
                      TitleCase{"inCode", "```\n# Code\n```", "a.md", "Code"},
                      TitleCase{"hashesBefore", "#tag and #more\n\n#  Title # x\n# Later", "a.md", "Title # x"},
                      TitleCase{"lastLine", "a #\n# End", "a.md", "End"},
                      TitleCase{"dottedName", "", "v1.2.md", "v1.2"},
                      TitleCase{"noExtension", "", "notes", "notes"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(MarkdownDocumentTest, RecordCountsBodyLinesAfterTheBlock)
{
    const QUrl url = QUrl::fromLocalFile(QStringLiteral("/v/a.md"));
    const QDateTime date = QDateTime::fromSecsSinceEpoch(5);
    const MarkdownDocument document =
        MarkdownDocument::fromText(url, QStringLiteral("---\na: 1\nb: 2\n---\n\n- [ ] buy milk\n"), date);
    EXPECT_EQ(document.url(), url);
    EXPECT_EQ(document.body, QStringLiteral("- [ ] buy milk"));
    EXPECT_EQ(document.checkboxLines.toList(), (QList<MarkdownDocument::CheckboxLine>{{0, QStringLiteral("buy milk"), false}}));
    EXPECT_EQ(document.title, QStringLiteral("a"));
    EXPECT_EQ(document.frontMatter.size(), 2);
    MarkdownDocument other = document;
    EXPECT_EQ(other, document);
    // A difference of one millisecond in the modification time is enough to make two records
    // unequal.
    other.modifiedAt = date.addMSecs(1);
    EXPECT_NE(other, document);
}

// A note whose block is `keys` lines of "kN: v" ("---\n", 6 units a line,
// "---\n": 8 + 6 * keys units), then a blank line, a heading and a task.
QString noteWithKeys(int keys, bool closed = true)
{
    QString text = QStringLiteral("---\n");
    // The digit from i % 10 keeps each line at 6 units. Past ten lines the key names repeat, which
    // limits the number of distinct keys but not the length.
    for (int i = 0; i < keys; ++i)
        text += QStringLiteral("k%1: v\n").arg(i % 10);
    return text + (closed ? QStringLiteral("---\n") : QString()) + QStringLiteral("\n# Plan\n- [ ] buy milk\n");
}

qsizetype loggedLeftOut(qsizetype cap)
{
    // Delivers log lines still queued for this thread before counting. The cap is part of the
    // matched prefix, so each cap is counted on its own.
    QCoreApplication::processEvents();
    const QString message = QStringLiteral("Front matter longer than %1 characters").arg(cap);
    const QList<LogEntry> entries = LogStore::shared().entries();
    return std::count_if(entries.cbegin(), entries.cend(),
                         [&message](const LogEntry& entry) { return entry.message.startsWith(message); });
}

// A block longer than the cap is left out of the record, said once in the
// log however many notes meet it; the body, its task lines and its title are
// the same either way, and a block within the cap is kept whole.
TEST(MarkdownDocumentTest, LeavesOutFrontMatterLongerThanTheCap)
{
    // 4 keys make 8 + 24 = 32 units, exactly the cap; 5 make 38, one over 37; 9 make 62. Both rows
    // over 37 must share one log line. A text without a block, or with an unclosed one, has
    // nothing to leave out, however long it is. The default cap must admit the 6008 units of 1000
    // lines.
    const struct {
        const char* name;
        QString text;
        qsizetype cap;
        bool kept;
    } rows[] = {
        {"atTheCap", noteWithKeys(4), 32, true},
        {"overTheCap", noteWithKeys(5), 37, false},
        {"overAgain", noteWithKeys(9), 37, false},
        {"noBlockLongerThanTheCap", QStringLiteral("plain text\n").repeated(20) + QStringLiteral("# Plan\n- [ ] buy milk"), 37, true},
        {"unclosedBlockLongerThanTheCap", noteWithKeys(9, false), 37, true},
        {"defaultCap", noteWithKeys(1000), MarkdownDocument::maxFrontMatterLength, true},
    };
    const QUrl url = QUrl::fromLocalFile(QStringLiteral("/v/a.md"));
    const QDateTime date = QDateTime::fromSecsSinceEpoch(5);
    for (const auto& row : rows) {
        const auto [frontMatter, body] = MarkdownDocument::splitFrontMatter(row.text);
        const MarkdownDocument record = MarkdownDocument::fromText(url, row.text, date, row.cap);
        // The uncapped split is the yardstick: the cap may empty the front matter, but the body
        // must equal what the split gives.
        EXPECT_EQ(record.frontMatter, row.kept ? frontMatter : FrontMatter()) << row.name;
        EXPECT_EQ(record.body, body) << row.name;
        EXPECT_EQ(record.title, QStringLiteral("Plan")) << row.name;
        EXPECT_EQ(record.checkboxLines.toList(), MarkdownDocument::extractCheckboxLines(body)) << row.name;
        // Keeps the comparison above from passing on two empty lists.
        EXPECT_FALSE(record.checkboxLines.toList().isEmpty()) << row.name;
    }
    EXPECT_EQ(noteWithKeys(4).indexOf(QLatin1String("\n\n")) + 1, 32); // the block's length, fences included
    EXPECT_EQ(MarkdownDocument::fromText(url, noteWithKeys(5), date).frontMatter.size(), 5);
    EXPECT_EQ(loggedLeftOut(37), 1);
    EXPECT_EQ(loggedLeftOut(32), 0);
    EXPECT_EQ(loggedLeftOut(MarkdownDocument::maxFrontMatterLength), 0);
}

FrontMatter keys(std::initializer_list<std::pair<const char*, FrontMatterValue>> entries)
{
    FrontMatter frontMatter;
    for (const auto& [key, value] : entries)
        frontMatter.insert(QString::fromUtf8(key), value);
    return frontMatter;
}

struct ComposeCase {
    const char* name;
    FrontMatter frontMatter;
    const char* body;
    const char* text; // nullptr: refused
};

TEST(MarkdownDocumentTest, ComposesTheFileTextByteForByte)
{
    const FrontMatterValue one = FrontMatterValue::fromInt(1);
    const FrontMatterValue two = FrontMatterValue::fromString(QStringLiteral("two"));
    // Composing writes the fences, one empty line and then the body unchanged, so a body that
    // starts with a line feed follows two empty lines. Keys come out in sorted order, a before b,
    // whatever the order of insertion. Without keys no fence is written, which is why a body that
    // itself looks like a block is refused.
    const std::vector<ComposeCase> cases{
        {"body alone", {}, "Body\n", "Body\n"},
        {"empty", {}, "", ""},
        {"keys in order, one empty line", keys({{"b", two}, {"a", one}}), "Body", "---\na: 1\nb: two\n---\n\nBody"},
        {"body as it stands", keys({{"a", one}}), "\nBody\n\n", "---\na: 1\n---\n\n\nBody\n\n"},
        {"no body", keys({{"a", one}}), "", "---\na: 1\n---\n\n"},
        {"body that would read as a block", {}, "---\nk: v\n---\nrest", nullptr},
        {"key that would not read back", keys({{"a: b", one}}), "Body", nullptr},
    };
    for (const ComposeCase& c : cases) {
        const MarkdownDocument::Composed composed =
            MarkdownDocument::composeText(c.frontMatter, QString::fromUtf8(c.body));
        if (!c.text) {
            EXPECT_FALSE(composed.text) << c.name;
            EXPECT_FALSE(composed.refusal.isEmpty()) << c.name;
            continue;
        }
        ASSERT_TRUE(composed.text) << c.name << ": " << composed.refusal.toStdString();
        EXPECT_EQ(*composed.text, QString::fromUtf8(c.text)) << c.name;
        EXPECT_EQ(MarkdownDocument::splitFrontMatter(*composed.text).first, c.frontMatter) << c.name;
    }
}

} // namespace
