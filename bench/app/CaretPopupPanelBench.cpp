// The caret pop-up panels as the keys drive them. A shortcode query that
// matches many entries opens the emoji panel and then refills it once per
// keystroke (search, model refill, re-placement), beside the search alone so
// the panel's own share shows; and the slash panel is shown with the whole
// command table, as the "/" key and the shortcut do.
#include "MirelNotes/Editor/CaretPopups/EmojiPickerPanel.h"
#include "MirelNotes/Editor/CaretPopups/SlashCommandPanel.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

const QRectF caret(400, 300, 1, 18);

QList<QRectF> oneScreen()
{
    return {QRectF(0, 0, 1920, 1080)};
}

// Queries a user types one key at a time; "a" and "e" match hundreds.
const QStringList typedQueries{QStringLiteral("ar"), QStringLiteral("are"), QStringLiteral("ar"),
                               QStringLiteral("a"), QStringLiteral("e"), QStringLiteral("ea")};

void emojiSearchAlone(benchmark::State& state)
{
    for (auto _ : state) {
        for (const QString& query : typedQueries)
            benchmark::DoNotOptimize(EmojiData::search(query));
    }
    state.SetItemsProcessed(state.iterations() * typedQueries.size());
}
BENCHMARK(emojiSearchAlone)->Unit(benchmark::kMicrosecond);

void emojiPanelOpenAndUpdatePerKeystroke(benchmark::State& state)
{
    EmojiPickerPanel panel;
    panel.screens = oneScreen;
    for (auto _ : state) {
        panel.show(EmojiData::search(typedQueries.first()), caret, {});
        for (const QString& query : typedQueries.mid(1))
            panel.update(EmojiData::search(query));
        QApplication::processEvents(); // the refills paint
    }
    state.SetItemsProcessed(state.iterations() * typedQueries.size());
}
BENCHMARK(emojiPanelOpenAndUpdatePerKeystroke)->Unit(benchmark::kMicrosecond);

void slashPanelShowAllCommands(benchmark::State& state)
{
    SlashCommandPanel panel;
    panel.screens = oneScreen;
    for (auto _ : state) {
        panel.show(SlashCommand::allCommands(), QString(), caret, {});
        QApplication::processEvents();
        panel.hide();
    }
}
BENCHMARK(slashPanelShowAllCommands)->Unit(benchmark::kMicrosecond);

} // namespace
