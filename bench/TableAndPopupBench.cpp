// The table commands and the caret pop-up triggers on large inputs.
// Re-aligning a 50-column, 500-row table runs when the caret enters it, and
// adding a column rewrites every one of its lines; both are timed on that
// table alone and inside a 1 MB note, where the cost should not grow. The
// three pop-up triggers run on every key press: timed with the caret at the
// end of a 10,000-character line and on a short line, each in a 10 KB and in
// a 1 MB note, so the figures show that the cost follows the line, not the
// note; and with an emoji query that matches many shortcodes.
#include "MirelNotesCore/Editing/PopupTriggers.h"
#include "MirelNotesCore/Editing/TableCommands.h"
#include "MirelNotesCore/Editing/TableFormatter.h"

#include <benchmark/benchmark.h>

namespace {

QString table(int columns, int rows)
{
    QString text;
    const auto row = [&](const QString& cell) {
        for (int c = 0; c < columns; ++c)
            text += u'|' + cell;
        text += QStringLiteral("|\n");
    };
    row(QStringLiteral(" head "));
    row(QStringLiteral("-"));
    for (int r = 0; r < rows; ++r)
        row(QStringLiteral(" value %1 ").arg(r % 997));
    return text;
}

QString prose(qsizetype length)
{
    QString text;
    for (int n = 0; text.size() < length; ++n)
        text += QStringLiteral("A line of prose %1 with a few words and a colon: here.\n").arg(n);
    return text.left(length);
}

// A table, and the same table in the middle of a 1 MB note.
struct TableNote {
    QString text;
    TextRange extent;
};

TableNote tableNote(bool inLargeNote)
{
    const QString before = inLargeNote ? prose(500000) + u'\n' : QString();
    const QString tableText = table(50, 500);
    const QString after = inLargeNote ? u'\n' + prose(500000) : QString();
    return {before + tableText + after, {before.size(), before.size() + tableText.size()}};
}

void BM_RealignTable(benchmark::State& state)
{
    const TableNote note = tableNote(state.range(0) != 0);
    for (auto _ : state) {
        auto result = TableEditing::formatTableAtCursorIfNeeded(note.text, note.extent.start + 3, note.extent,
                                                                TableAutoFormat::always, std::nullopt);
        benchmark::DoNotOptimize(result);
    }
    state.SetLabel(state.range(0) ? "50 x 500 table in a 1 MB note" : "50 x 500 table");
}
BENCHMARK(BM_RealignTable)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_AddColumn(benchmark::State& state)
{
    const TableNote note = tableNote(state.range(0) != 0);
    for (auto _ : state) {
        auto step = TableEditing::tableAddColumnRight(note.text, note.extent.start + 100, note.extent);
        benchmark::DoNotOptimize(step);
    }
    state.SetLabel(state.range(0) ? "50 x 500 table in a 1 MB note" : "50 x 500 table");
}
BENCHMARK(BM_AddColumn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A note of the given length with the caret at the end of a line in its
// middle, that line 10,000 characters long or an ordinary one.
struct TypingNote {
    QString text;
    qsizetype caret = 0;
};

TypingNote typingNote(qsizetype length, bool longLine)
{
    const QString line = longLine ? QStringLiteral("word ").repeated(2000) + QStringLiteral(":smi")
                                  : QStringLiteral("a short line :smi");
    TypingNote note;
    note.text = prose(length / 2) + line;
    note.caret = note.text.size();
    note.text += u'\n' + prose(length / 2);
    return note;
}

void BM_TriggersPerKeystroke(benchmark::State& state)
{
    const TypingNote note = typingNote(state.range(0), state.range(1) != 0);
    for (auto _ : state) {
        auto pass = CaretPopups::runTriggersAfterKey(note.text, note.caret, CaretPopups::OpenLists{});
        benchmark::DoNotOptimize(pass);
    }
    state.SetLabel(QStringLiteral("%1 note, %2 line")
                       .arg(state.range(0) >= 1000000 ? QStringLiteral("1 MB") : QStringLiteral("10 KB"),
                            state.range(1) ? QStringLiteral("10,000-character") : QStringLiteral("short"))
                       .toStdString());
}
BENCHMARK(BM_TriggersPerKeystroke)
    ->Args({10000, 0})
    ->Args({1000000, 0})
    ->Args({10000, 1})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_EmojiQueryManyMatches(benchmark::State& state)
{
    const QString text = QStringLiteral("note :an");
    const CaretPopups::OpenLists open{false, true, false};
    qsizetype matches = 0;
    for (auto _ : state) {
        auto change = CaretPopups::checkEmojiTrigger(text, text.size(), open);
        matches = change.entries.size();
        benchmark::DoNotOptimize(change);
    }
    state.counters["matches"] = double(matches);
}
BENCHMARK(BM_EmojiQueryManyMatches)->Unit(benchmark::kMicrosecond);

} // namespace
