#include "MirelNotesCore/History/RevisionStore.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using Kind = DiffLine::Kind;

DiffLine kept(const QString& text) { return {Kind::unchanged, text}; }
DiffLine added(const QString& text) { return {Kind::added, text}; }
DiffLine removed(const QString& text) { return {Kind::removed, text}; }

std::string describe(const QList<DiffLine>& script)
{
    std::string out;
    for (const DiffLine& line : script) {
        out += line.kind == Kind::unchanged ? "  " : line.kind == Kind::added ? "+ " : "- ";
        out += line.text.toStdString() + "\n";
    }
    return out;
}

TEST(MyersDiff, Rules)
{
    struct Case {
        const char* name;
        QString oldText;
        QString newText;
        QList<DiffLine> expected;
    };
    const QString cr = QStringLiteral("\r");
    const std::vector<Case> cases{
        {"one line replaced", "a", "b", {removed("a"), added("b")}},
        {"identical, final LF gives an empty last line", "x\ny\n", "x\ny\n", {kept("x"), kept("y"), kept("")}},
        {"two empty texts", "", "", {kept("")}},
        {"the empty text is one empty line", "", "x", {removed(""), added("x")}},
        {"final LF dropped", "a\nb\nc\n", "a\nb\nc", {kept("a"), kept("b"), kept("c"), removed("")}},
        {"middle line replaced", "a\nb\nc", "a\nx\nc", {kept("a"), removed("b"), added("x"), kept("c")}},
        {"ties take the deletion first",
         "A\nB\nC\nA\nB\nB\nA",
         "C\nB\nA\nB\nA\nC",
         {removed("A"), removed("B"), kept("C"), added("B"), kept("A"), kept("B"), removed("B"), kept("A"),
          added("C")}},
        {"removal at the start, addition at the end", "x\na\nb", "a\nb\ny",
         {removed("x"), kept("a"), kept("b"), added("y")}},
        {"CR stays in its line", "a" + cr + "\nb", "a" + cr + "\nc", {kept("a" + cr), removed("b"), added("c")}},
        {"lone CR is not a line break", "a\rb", "a\rc", {removed("a\rb"), added("a\rc")}},
        {"removals precede additions in a run", "k\na\nb\nk", "k\nx\ny\nk",
         {kept("k"), removed("a"), removed("b"), added("x"), added("y"), kept("k")}},
        {"NUL characters are ordinary text", QString(QChar(0)) + "\nz", QString(QChar(0)) + "\ny",
         {kept(QString(QChar(0))), removed("z"), added("y")}},
    };
    for (const Case& c : cases) {
        const QList<DiffLine> script = RevisionStore::myersDiff(c.oldText, c.newText);
        EXPECT_EQ(script, c.expected) << c.name << "\n" << describe(script);
    }
}

// Length of the longest common subsequence of two line lists, by the textbook
// quadratic table: an independent measure of the shortest script's size.
qsizetype lcsLength(const QStringList& a, const QStringList& b)
{
    std::vector<std::vector<qsizetype>> table(std::size_t(a.size() + 1), std::vector<qsizetype>(std::size_t(b.size() + 1)));
    for (qsizetype i = a.size() - 1; i >= 0; --i) {
        for (qsizetype j = b.size() - 1; j >= 0; --j) {
            auto& cell = table[std::size_t(i)][std::size_t(j)];
            cell = a[i] == b[j] ? table[std::size_t(i + 1)][std::size_t(j + 1)] + 1
                                : std::max(table[std::size_t(i + 1)][std::size_t(j)], table[std::size_t(i)][std::size_t(j + 1)]);
        }
    }
    return table[0][0];
}

struct Rebuilt {
    QStringList oldLines;
    QStringList newLines;
    qsizetype changes = 0;
    bool addedBeforeRemoved = false;
};

Rebuilt rebuild(const QList<DiffLine>& script)
{
    Rebuilt result;
    bool runHasAdded = false;
    for (const DiffLine& line : script) {
        switch (line.kind) {
        case Kind::unchanged:
            result.oldLines.append(line.text);
            result.newLines.append(line.text);
            runHasAdded = false;
            break;
        case Kind::removed:
            result.oldLines.append(line.text);
            result.addedBeforeRemoved |= runHasAdded;
            ++result.changes;
            break;
        case Kind::added:
            result.newLines.append(line.text);
            runHasAdded = true;
            ++result.changes;
            break;
        }
    }
    return result;
}

QString randomText(std::mt19937& random)
{
    static const QStringList alphabet{"a", "b", "c", "", "a\r"};
    std::uniform_int_distribution<int> lineCount(0, 9);
    std::uniform_int_distribution<int> pick(0, int(alphabet.size()) - 1);
    QStringList lines;
    for (int i = lineCount(random); i >= 0; --i)
        lines.append(alphabet[pick(random)]);
    return lines.join(u'\n');
}

TEST(MyersDiff, RandomTextsGiveAShortestScriptThatRebuildsBothTexts)
{
    std::mt19937 random(20261212);
    for (int round = 0; round < 3000; ++round) {
        const QString oldText = randomText(random);
        const QString newText = randomText(random);
        const QStringList a = oldText.split(u'\n');
        const QStringList b = newText.split(u'\n');

        const QList<DiffLine> script = RevisionStore::myersDiff(oldText, newText);
        const Rebuilt rebuilt = rebuild(script);

        ASSERT_EQ(rebuilt.oldLines, a) << describe(script);
        ASSERT_EQ(rebuilt.newLines, b) << describe(script);
        ASSERT_EQ(rebuilt.changes, a.size() + b.size() - 2 * lcsLength(a, b)) << describe(script);
        ASSERT_FALSE(rebuilt.addedBeforeRemoved) << describe(script);
    }
}

QStringList numbered(const QString& prefix, int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(prefix + QString::number(i));
    return lines;
}

QStringList reversed(QStringList lines)
{
    std::reverse(lines.begin(), lines.end());
    return lines;
}

TEST(MyersDiff, AtTheCeilingTheScriptIsStillShortest)
{
    const int half = RevisionStore::myersMaxEditSteps / 2;
    const std::vector<std::pair<QStringList, QStringList>> cases{
        {numbered("old ", half), numbered("new ", half)},
        {numbered("line ", half + 1), reversed(numbered("line ", half + 1))},
    };
    for (const auto& [oldMiddle, newMiddle] : cases) {
        const QStringList oldLines = numbered("head ", 3) + oldMiddle + numbered("tail ", 2);
        const QStringList newLines = numbered("head ", 3) + newMiddle + numbered("tail ", 2);

        const Rebuilt rebuilt = rebuild(RevisionStore::myersDiff(oldLines.join('\n'), newLines.join('\n')));

        EXPECT_EQ(rebuilt.changes, RevisionStore::myersMaxEditSteps);
        EXPECT_EQ(rebuilt.oldLines, oldLines);
        EXPECT_EQ(rebuilt.newLines, newLines);
    }
}

TEST(MyersDiff, AboveTheCeilingKeepsHeadAndTailAndReplacesTheMiddle)
{
    struct Case {
        const char* name;
        QStringList oldMiddle;
        QStringList newMiddle;
    };
    const int half = RevisionStore::myersMaxEditSteps / 2;
    QStringList oldWithShared = numbered("old ", half + 2);
    QStringList newWithShared = numbered("new ", half + 2);
    oldWithShared[10] = newWithShared[20] = QStringLiteral("shared");
    const std::vector<Case> cases{
        // Nothing in common: known to be above the ceiling before any search.
        {"every line rewritten", numbered("old ", half + 1), numbered("new ", half + 1)},
        // One shared line saves two steps; the rest still needs more than the ceiling.
        {"one line shared", oldWithShared, newWithShared},
        // Every line is in both texts, only the order differs: the search itself
        // reaches the ceiling.
        {"lines reordered", numbered("line ", half + 2), reversed(numbered("line ", half + 2))},
    };
    const QStringList head = numbered("head ", 3);
    const QStringList tail = numbered("tail ", 2);
    for (const Case& c : cases) {
        const QStringList oldLines = head + c.oldMiddle + tail;
        const QStringList newLines = head + c.newMiddle + tail;

        const QList<DiffLine> script = RevisionStore::myersDiff(oldLines.join('\n'), newLines.join('\n'));

        QList<DiffLine> expected;
        for (const QString& line : head)
            expected.append(kept(line));
        for (const QString& line : c.oldMiddle)
            expected.append(removed(line));
        for (const QString& line : c.newMiddle)
            expected.append(added(line));
        for (const QString& line : tail)
            expected.append(kept(line));
        EXPECT_EQ(script, expected) << c.name;
    }
}

TEST(MyersDiff, AboveTheCeilingHeadAndTailNeverOverlap)
{
    // Every line equal: head and tail could each claim the shared lines.
    const QStringList same(RevisionStore::myersMaxEditSteps, QStringLiteral("="));
    const QStringList oldLines = same + numbered("old ", RevisionStore::myersMaxEditSteps) + same;
    const QStringList newLines = same + same;

    const Rebuilt rebuilt = rebuild(RevisionStore::myersDiff(oldLines.join('\n'), newLines.join('\n')));

    EXPECT_EQ(rebuilt.oldLines, oldLines);
    EXPECT_EQ(rebuilt.newLines, newLines);
}

} // namespace
