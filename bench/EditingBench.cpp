// The editing rules on large notes. stableCursor runs on every outside change
// of an open note (10 KB, 100 KB and 1 MB; the anchor found near the caret,
// only by the whole-text search, and not at all); Return and moving a line
// down run per key press with the caret near the end of the note, and their
// cost should follow the caret's lines: the same figure at 10 KB and at 1 MB.
// The find bar searches the whole note on every key press while it is shown:
// the match list at 100 KB and at 1 MB (10,000 matches) is timed beside
// QString::count, the floor of any search, and replace-all on the same note.
// A checkbox toggle with tracking on climbs 2,000 nested levels, and cascades
// down over 2,000 nested lines.
// The code-block command splits a 5,000-line block (it rewrites the whole
// block), and wraps a line near the end of a note, which first reads every
// line before it for fences. Bold at the caret should cost its line only.
#include "MirelNotesCore/Editing/CheckboxToggling.h"
#include "MirelNotesCore/Editing/CodeBlockToggling.h"
#include "MirelNotesCore/Editing/FindReplace.h"
#include "MirelNotesCore/Editing/LineContinuation.h"
#include "MirelNotesCore/Editing/LineMoves.h"
#include "MirelNotesCore/Editing/MarkerToggles.h"
#include "MirelNotesCore/Editing/StableCursor.h"

#include <benchmark/benchmark.h>

namespace {

// Numbered lines, so that no stretch of the note repeats and a search for the
// text before the caret cannot stop early on a copy of it.
QString note(qsizetype length)
{
    QString text;
    text.reserve(length + 80);
    for (int n = 1; text.size() < length; ++n) {
        const QString number = QString::number(n);
        text += QStringLiteral("- list item ") + number + QStringLiteral(" with some words 😀\n")
            + QStringLiteral("A paragraph ") + number + QStringLiteral(" of prose, with **bold** and `code`.\n")
            + QStringLiteral("> quote ") + number + QStringLiteral("\n") + number + QStringLiteral(". numbered item\n");
    }
    return text.left(length);
}

enum class Anchor { inWindow, wholeTextOnly, notFound };

// The old text, the caret in the middle, and the new text as an outside change leaves it.
struct OutsideChange {
    QString oldText;
    qsizetype caret = 0;
    QString newText;
};

OutsideChange outsideChange(qsizetype length, Anchor anchor)
{
    OutsideChange change;
    change.oldText = note(length);
    change.caret = change.oldText.indexOf(u'\n', length / 2);
    change.newText = change.oldText;
    switch (anchor) {
    case Anchor::inWindow:
        change.newText.insert(change.caret - 200, QStringLiteral("inserted words "));
        break;
    case Anchor::wholeTextOnly:
        change.newText.insert(change.caret - 100, QString(3000, u'x'));
        break;
    case Anchor::notFound:
        change.newText.replace(change.caret - 120, 120, QString(120, u'z'));
        break;
    }
    return change;
}

void BM_StableCursor(benchmark::State& state)
{
    const OutsideChange change = outsideChange(state.range(0), static_cast<Anchor>(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(stableCursor(change.caret, change.oldText, change.newText));
    state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_StableCursor)
    ->ArgsProduct({{10 << 10, 100 << 10, 1 << 20}, {0, 1, 2}})
    ->ArgNames({"bytes", "anchor"})
    ->Unit(benchmark::kMicrosecond);

// The caret at the end of the fourth line from the end, on a list item.
TextSelection caretNearTheEnd(const QString& text)
{
    qsizetype at = text.size();
    for (int i = 0; i < 4; ++i)
        at = text.lastIndexOf(u'\n', at - 1);
    return TextSelection::caret(at);
}

void BM_ReturnNearTheEnd(benchmark::State& state)
{
    const QString text = note(state.range(0));
    const TextSelection caret = caretNearTheEnd(text);
    const EditingContext context;
    for (auto _ : state)
        benchmark::DoNotOptimize(LineContinuation::insertNewline(text, caret, context));
}
BENCHMARK(BM_ReturnNearTheEnd)->Arg(10 << 10)->Arg(1 << 20)->ArgName("bytes")->Unit(benchmark::kMicrosecond);

void BM_MoveLinesDownNearTheEnd(benchmark::State& state)
{
    const QString text = note(state.range(0));
    const TextSelection caret = caretNearTheEnd(text);
    for (auto _ : state)
        benchmark::DoNotOptimize(LineMoves::moveLinesDown(text, caret));
}
BENCHMARK(BM_MoveLinesDownNearTheEnd)->Arg(10 << 10)->Arg(1 << 20)->ArgName("bytes")->Unit(benchmark::kMicrosecond);

// A note of `length` units holding `matches` occurrences of "Needle" in mixed case.
QString noteWithMatches(qsizetype length, int matches)
{
    QString text = note(length);
    const qsizetype gap = length / matches;
    for (int i = 0; i < matches; ++i)
        text.replace(i * gap, 6, i % 2 ? QStringLiteral("NEEDLE") : QStringLiteral("needle"));
    return text;
}

void BM_FindMatches(benchmark::State& state)
{
    const QString text = noteWithMatches(state.range(0), int(state.range(1)));
    const QString query = QStringLiteral("Needle");
    for (auto _ : state)
        benchmark::DoNotOptimize(FindReplace::findMatches(text, query));
}
BENCHMARK(BM_FindMatches)->Args({100 << 10, 1000})->Args({1 << 20, 10000})->ArgNames({"bytes", "matches"})
    ->Unit(benchmark::kMicrosecond);

void BM_CountFloor(benchmark::State& state)
{
    const QString text = noteWithMatches(state.range(0), int(state.range(1)));
    const QString query = QStringLiteral("Needle");
    for (auto _ : state)
        benchmark::DoNotOptimize(text.count(query, Qt::CaseInsensitive));
}
BENCHMARK(BM_CountFloor)->Args({100 << 10, 1000})->Args({1 << 20, 10000})->ArgNames({"bytes", "matches"})
    ->Unit(benchmark::kMicrosecond);

void BM_ReplaceAll(benchmark::State& state)
{
    const QString text = noteWithMatches(1 << 20, 10000);
    for (auto _ : state)
        benchmark::DoNotOptimize(FindReplace::replaceAllMatches(text, QStringLiteral("needle"), QStringLiteral("pin"), 5000));
}
BENCHMARK(BM_ReplaceAll)->Unit(benchmark::kMicrosecond);

// Each line one level deeper than the one before.
QString checkboxStaircase(int depth)
{
    QString text;
    for (int level = 0; level < depth; ++level)
        text += QString(2 * level, u' ') + QStringLiteral("- [ ] item\n");
    return text;
}

void BM_CheckboxClimb(benchmark::State& state)
{
    const QString text = checkboxStaircase(2000);
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckboxToggling::toggleCheckbox(text, TextSelection::caret(text.size() - 2), true));
}
BENCHMARK(BM_CheckboxClimb)->Unit(benchmark::kMillisecond);

void BM_CheckboxCascade(benchmark::State& state)
{
    const QString text = checkboxStaircase(2000);
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckboxToggling::toggleCheckbox(text, TextSelection::caret(0), true));
}
BENCHMARK(BM_CheckboxCascade)->Unit(benchmark::kMillisecond);

// A fenced block of `lines` lines with a language name, text before and after it.
QString codeBlockNote(int lines)
{
    QString text = QStringLiteral("Intro\n```cpp\n");
    for (int n = 0; n < lines; ++n)
        text += QStringLiteral("int value%1 = compute(%1); // line\n").arg(n);
    return text + QStringLiteral("```\nOutro\n");
}

void BM_CodeBlockSplit(benchmark::State& state)
{
    const QString text = codeBlockNote(int(state.range(0)));
    const qsizetype middle = text.indexOf(QStringLiteral("int value%1 ").arg(state.range(0) / 2));
    for (auto _ : state)
        benchmark::DoNotOptimize(CodeBlockToggling::toggleCodeBlock(text, {middle, 5}));
}
BENCHMARK(BM_CodeBlockSplit)->Arg(500)->Arg(5000)->ArgName("lines")->Unit(benchmark::kMicrosecond);

void BM_CodeBlockWrapNearTheEnd(benchmark::State& state)
{
    const QString text = note(state.range(0));
    const TextSelection caret = caretNearTheEnd(text);
    for (auto _ : state)
        benchmark::DoNotOptimize(CodeBlockToggling::toggleCodeBlock(text, caret));
}
BENCHMARK(BM_CodeBlockWrapNearTheEnd)->Arg(10 << 10)->Arg(1 << 20)->ArgName("bytes")->Unit(benchmark::kMicrosecond);

void BM_BoldNearTheEnd(benchmark::State& state)
{
    const QString text = note(state.range(0));
    const TextSelection caret{caretNearTheEnd(text).position - 3, 0};
    for (auto _ : state)
        benchmark::DoNotOptimize(MarkerToggles::toggleBold(text, caret));
}
BENCHMARK(BM_BoldNearTheEnd)->Arg(10 << 10)->Arg(1 << 20)->ArgName("bytes")->Unit(benchmark::kMicrosecond);

} // namespace
