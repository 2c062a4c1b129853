/*
 * Checks that a renderer which builds on its last pass styles text just as one that has never seen
 * it. The tests keep a renderer and its target alive through edits, caret moves or setting
 * changes, and compare the attribute runs, or the cached spans, with those made from scratch. The
 * random tests draw from seeded generators, so a failure recurs at the same seed and step.
 * lastPassKind() tells incremental passes from full ones, because equal styling alone would not
 * show that anything was reused.
 */
#include "RendererFixture.h"

#include "MirelNotesCore/Markdown/BlockTokenizer.h"

#include <algorithm>
#include <functional>
#include <random>

namespace {

using PassKind = WYSIWYGRenderer::PassKind;

std::vector<std::pair<TextRange, TextAttributes>> allRuns(const StyleStore& store)
{
    return comparableRuns(store);
}

// The attribute runs a renderer that never saw the text before gives it.
std::vector<std::pair<TextRange, TextAttributes>> freshRuns(const AppPreferences& prefs, const QString& text,
                                                            qsizetype caret, bool raw)
{
    // A new target and renderer for each call, so no cached spans or styles can carry over. Only
    // text, caret and mode are set; the target keeps its default width and viewport.
    TestRenderTarget target;
    target.textValue = text;
    target.caretValue = caret;
    WYSIWYGRenderer renderer(prefs);
    renderer.setRawMode(raw);
    renderer.render(target);
    return allRuns(target.styleStore);
}

// Many pieces open or close a block, so one insertion can change how everything below is read: a
// lone fence turns the following lines into code. Others are halves of inline marks, a bare
// carriage return or a character of two UTF-16 units.
const char* const pieces[] = {"```\n", "```", "~~~\n", "---\n", "===\n", "| a | b |\n", "|---|---|\n",
                              "[ref]: http://x.y\n", "> ", "> [!note] T\n", "- ", "- [ ] ", "1. ", "\n", "\n\n",
                              "    ", "**", "*", "`", "[ref]", "[[w]]", "text ", "# ", ":smile:", ":rocket|30:",
                              "==", "~~", "|", "[l](http://a.b)", "\U0001F600", "\r", "![i](p.png)",
                              "![[p.png|40]]", "| **x** |"};

const char* const seedText = "# Title\n\nA paragraph with **bold**, *it* and `code`.\nSecond line\n===\n\n"
                             "```swift\nlet x = 1\n```\n\n| h | i |\n|---|---|\n| 1 | 2 |\n\n"
                             "> quote with ==mark==\n> more\n\n- item :smile:\n  continued\n- [x] done\n\n"
                             "See [[Wiki]] and ~~gone~~ and [l](http://x.y).\n\n---\n\nLast line\n";

// Inline code spans far apart and across lines, for faults where one edit
// changes how a backtick pairs up away from the caret.
const char* const codePieces[] = {"`", "``", "`a`", "``b`c``", "` x `", "\n", "\n\n", "text ", "- ", "> ",
                                  "# ", "**", "    ", "| `c` |", "```\n", "\\`"};

const char* const codeSeedText = "Some `code` here and `more` there\nand `a\nspan` over lines.\n\n"
                                 "- item with `x` and ``y ` z``\n- `first` `second`\n\n"
                                 "> quoted `q` text\n\n# Heading `h`\n\n| `a` | b |\n|---|---|\n| 1 | `2` |\n\n"
                                 "Last `one` and an open ` tick\n";

// Of four equally likely draws one only moves the caret, one deletes and two insert a piece; on
// empty text the deletion becomes an insertion. Positions count UTF-16 units, so an edit may split
// a surrogate pair.
template<size_t N>
void randomStep(std::mt19937& random, TestRenderTarget& target, const char* const (&choices)[N])
{
    QString& text = target.textValue;
    const qsizetype at = qsizetype(random() % (text.size() + 1));
    switch (random() % 4) {
    case 0: // a caret move alone
        break;
    case 1:
        if (!text.isEmpty()) {
            // Removes one to six characters, clipped at the end of the text: with 10 characters
            // and at = 8, a draw of 6 removes 2, and at = 10 removes nothing.
            text.remove(at, std::min<qsizetype>(qsizetype(random() % 6) + 1, text.size() - at));
            break;
        }
        [[fallthrough]];
    default:
        text.insert(at, QString::fromUtf8(choices[random() % N]));
    }
    // Drawn after the edit, so that it lies within the new length, the end included.
    target.caretValue = qsizetype(random() % (text.size() + 1));
}

// Random edits and caret moves from a seed text, each pass compared with a
// renderer that sees the result for the first time. Returns how many of the
// passes were incremental, so a caller can tell the property was exercised.
template<size_t N>
int checkIncrementalPasses(const AppPreferences& prefs, const char* startText, const char* const (&choices)[N],
                           unsigned seeds, int steps)
{
    int incremental = 0;
    for (unsigned seed = 1; seed <= seeds; ++seed) {
        std::mt19937 random(seed);
        TestRenderTarget target;
        target.textValue = QString::fromUtf8(startText);
        // Every fourth seed runs in raw mode: 4, 8 and 12 out of twelve.
        const bool raw = seed % 4 == 0;
        WYSIWYGRenderer renderer(prefs);
        renderer.setRawMode(raw);
        renderer.render(target);
        for (int step = 0; step < steps; ++step) {
            randomStep(random, target, choices);
            renderer.render(target);
            if (target.textValue.isEmpty())
                continue;
            incremental += renderer.lastPassKind() == PassKind::incremental;
            const auto fresh = freshRuns(prefs, target.textValue, target.caretValue, raw);
            EXPECT_EQ(allRuns(target.styleStore), fresh)
                << "seed " << seed << " step " << step << " caret " << target.caretValue << "\n"
                << target.textValue.toStdString();
            // Stops at the first mismatch, since later passes build on this state and could repeat
            // the same fault. EXPECT_EQ yields no result to test, hence the second comparison.
            if (allRuns(target.styleStore) != fresh)
                return incremental;
        }
    }
    return incremental;
}

TEST_F(RendererFixture, IncrementalPassesEqualAFreshWholePass)
{
    // 12 seeds of 40 steps make 480 passes, of which more than 250 have to be incremental. If the
    // renderer fell back to full passes, the comparison would hold without testing any reuse.
    EXPECT_GT(checkIncrementalPasses(*prefs, seedText, pieces, 12, 40), 250);
}

TEST_F(RendererFixture, IncrementalPassesEqualAFreshWholePassAroundCodeSpans)
{
    EXPECT_GT(checkIncrementalPasses(*prefs, codeSeedText, codePieces, 40, 40), 800);
}

TEST_F(RendererFixture, CaretMovesThroughReapplyVisibleStayExact)
{
    std::mt19937 random(99);
    TestRenderTarget target;
    target.textValue = QString::fromUtf8(seedText);
    target.viewport = TextRange{0, target.textValue.size()};
    WYSIWYGRenderer renderer{*prefs};
    renderer.render(target);
    for (int step = 0; step < 60; ++step) {
        target.caretValue = qsizetype(random() % (target.textValue.size() + 1));
        renderer.reapplyVisible(target);
        // Every third step an edit follows the caret move, and render() has to build on what
        // reapplyVisible() left behind. The caret is not shifted with the insertion, but stays in
        // range because the text only grows.
        if (step % 3 == 0) {
            target.textValue.insert(qsizetype(random() % target.textValue.size()), u'x');
            renderer.render(target);
            ASSERT_EQ(allRuns(target.styleStore), freshRuns(*prefs, target.textValue, target.caretValue, false)) << step;
        }
    }
}

// As the editor drives it: caret moves restyle only around a viewport that
// follows the caret, edits go through incremental passes.
TEST_F(RendererFixture, CaretMovesInAViewportAndEditsAroundCodeSpansStayExact)
{
    for (unsigned seed = 1; seed <= 30; ++seed) {
        std::mt19937 random(seed);
        TestRenderTarget target;
        target.textValue = QString::fromUtf8(codeSeedText).repeated(3);
        WYSIWYGRenderer renderer{*prefs};
        renderer.render(target);
        for (int step = 0; step < 60; ++step) {
            const bool edit = random() % 3 == 0;
            if (edit)
                randomStep(random, target, codePieces);
            else
                target.caretValue = qsizetype(random() % (target.textValue.size() + 1));
            const qsizetype size = target.textValue.size();
            // The window is taken from the size after the edit and cut off at both ends of the
            // text: caret 100 in a long text gives 60 to 140, caret 10 gives 0 to 80.
            const qsizetype from = std::clamp<qsizetype>(target.caretValue - 40, 0, size);
            target.viewport = TextRange{from, std::min(from + 80, size)};
            if (edit)
                renderer.render(target);
            else
                renderer.reapplyVisible(target);
            // A caret move restyles only around the viewport, so the rest may lag behind; the
            // whole store is compared only after render().
            if (target.textValue.isEmpty() || !edit)
                continue;
            const auto fresh = freshRuns(*prefs, target.textValue, target.caretValue, false);
            ASSERT_EQ(allRuns(target.styleStore), fresh)
                << "seed " << seed << " step " << step << " caret " << target.caretValue << "\n"
                << target.textValue.toStdString();
        }
    }
}

// Each change is made on a renderer that already has a pass behind it. The last render() call
// repeats the one before it and shows that a full pass does not force the next one to be full too.
TEST_F(RendererFixture, ASettingOrModeChangeRestylesEverything)
{
    TestRenderTarget target;
    target.textValue = QString::fromUtf8(seedText);
    WYSIWYGRenderer renderer{*prefs};
    renderer.render(target);
    target.textValue.insert(3, u'x');
    renderer.render(target);
    EXPECT_EQ(renderer.lastPassKind(), PassKind::incremental);
    prefs->setTheme(Theme::nord);
    target.textValue.insert(3, u'x');
    renderer.render(target);
    EXPECT_EQ(renderer.lastPassKind(), PassKind::full);
    renderer.setRawMode(true);
    renderer.render(target);
    EXPECT_EQ(renderer.lastPassKind(), PassKind::full);
    renderer.render(target, 3);
    EXPECT_EQ(renderer.lastPassKind(), PassKind::full); // another accent group
    target.width = 300;
    renderer.render(target, 3);
    EXPECT_EQ(renderer.lastPassKind(), PassKind::full);
    renderer.render(target, 3);
    EXPECT_EQ(renderer.lastPassKind(), PassKind::incremental);
    EXPECT_EQ(allRuns(target.styleStore), freshRuns(*prefs, target.textValue, target.caretValue, true));
}

// A whole pass over the text the last pass saw (a new width, mode, accent or
// setting) keeps the spans it tokenized and styles as a renderer that sees
// the text for the first time.
TEST_F(RendererFixture, AWholePassOverTheSameTextKeepsItsSpans)
{
    // None of the changes touches the text. The theme case comes last: prefs belongs to the
    // fixture, so the new theme would carry over into any case after it.
    const struct {
        const char* name;
        std::function<void(TestRenderTarget&, WYSIWYGRenderer&)> change;
    } cases[] = {
        {"a new width", [](TestRenderTarget& target, WYSIWYGRenderer&) { target.width = 300; }},
        {"raw mode", [](TestRenderTarget&, WYSIWYGRenderer& renderer) { renderer.setRawMode(true); }},
        {"another theme", [this](TestRenderTarget&, WYSIWYGRenderer&) { prefs->setTheme(Theme::nord); }},
    };
    for (const auto& c : cases) {
        TestRenderTarget target;
        target.textValue = QString::fromUtf8(seedText);
        target.caretValue = target.textValue.indexOf(u'|');
        WYSIWYGRenderer renderer{*prefs};
        renderer.render(target);
        // The address of the span storage serves as its identity: finding it again after the
        // second pass means the spans were kept. The comparison with tokenize() then shows that
        // their contents are still right.
        const Span* spans = renderer.cachedSpans().data();
        c.change(target, renderer);
        renderer.render(target);
        EXPECT_EQ(renderer.lastPassKind(), PassKind::full) << c.name;
        EXPECT_EQ(renderer.cachedSpans().data(), spans) << c.name;
        EXPECT_EQ(renderer.cachedSpans(), MarkdownTokenizer::tokenize(target.textValue)) << c.name;
        // Built by hand because freshRuns() takes no width.
        TestRenderTarget fresh;
        fresh.textValue = target.textValue;
        fresh.caretValue = target.caretValue;
        fresh.width = target.width;
        WYSIWYGRenderer freshRenderer{*prefs};
        freshRenderer.setRawMode(renderer.rawMode());
        freshRenderer.render(fresh);
        EXPECT_EQ(allRuns(target.styleStore), allRuns(fresh.styleStore)) << c.name;
    }
}

// Body cells are numbered throughout, so each number occurs once: wideTable(2, 2) gives a header,
// a delimiter row, a row with 0 and 1 and a row with 2 and 3.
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

// Where the cells of each row of the first table are kept (0 is the header).
std::vector<const Span*> rowCells(const std::vector<Span>& spans)
{
    const auto table = std::find_if(spans.begin(), spans.end(), [](const Span& span) {
        return std::holds_alternative<SpanKinds::Table>(span.kind);
    });
    // These are addresses to compare, not to follow: those taken before an edit may no longer be
    // valid.
    std::vector<const Span*> cells;
    if (table != spans.end()) {
        for (const Span& row : table->children)
            cells.push_back(row.children.data());
    }
    return cells;
}

// An Enter at the end of a table row moves the rows below out of the table;
// its undo brings them back with the cells they had, not tokenized again,
// and the passes style as a renderer that sees each text first.
TEST_F(RendererFixture, AnUndoneEnterAtARowsEndGivesTheRowsBackTheirCells)
{
    const QString table = wideTable(40, 6);
    // With 40 columns the row starting at 80 is the third of six body rows, so three rows lie
    // below the break.
    const qsizetype rowEnd = table.indexOf(u'\n', table.indexOf(QStringLiteral("| 80 |")));
    for (const QString& text : {table, QStringLiteral("Intro\n\n") + table + QStringLiteral("\nAfter\n")}) {
        // The table starts at 0 in the first text and at 7 in the second, after "Intro" and two
        // line breaks.
        const qsizetype at = text.indexOf(table) + rowEnd;
        TestRenderTarget target;
        target.textValue = text;
        target.caretValue = at;
        WYSIWYGRenderer renderer{*prefs};
        renderer.render(target);
        const std::vector<const Span*> before = rowCells(renderer.cachedSpans());
        target.textValue.insert(at, u'\n');
        target.caretValue = at + 1;
        renderer.render(target);
        ASSERT_EQ(renderer.lastPassKind(), PassKind::incremental);
        EXPECT_EQ(renderer.cachedSpans(), MarkdownTokenizer::tokenize(target.textValue));
        // The undo arrives as a plain text change; the renderer gets no hint that it has seen this
        // text before.
        target.textValue = text;
        target.caretValue = at;
        renderer.render(target);
        ASSERT_EQ(renderer.lastPassKind(), PassKind::incremental);
        ASSERT_EQ(renderer.cachedSpans(), MarkdownTokenizer::tokenize(text));
        EXPECT_EQ(rowCells(renderer.cachedSpans()), before);
        EXPECT_EQ(allRuns(target.styleStore), freshRuns(*prefs, text, at, false));
    }
}

} // namespace
