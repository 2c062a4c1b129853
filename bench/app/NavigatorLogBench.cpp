// The log panel with the store full (500 entries): one append, which drops the
// oldest entry and rebuilds the whole coloured text (filter, runs, document
// replacement, scroll to the end), beside a plain QPlainTextEdit given the
// same text with setPlainText.
#include "MirelNotes/HistoryPanels/LogViewText.h"
#include "MirelNotes/HistoryPanels/LogPanelView.h"

#include "MirelNotesCore/Platform/LogStore.h"

#include <benchmark/benchmark.h>

#include <QPlainTextEdit>

namespace {

// The index alone decides every varying field, so two fills give the same texts, levels and
// sources. With i = 14 the level is levels[4], cancelled, the source is "fileIO" because 14 is
// even, and 0.25 is passed because 14 divides by 7.
LogEntry logBenchEntry(int i)
{
    static const LogEntry::Level levels[] = {LogEntry::Level::info, LogEntry::Level::success,
                                             LogEntry::Level::warning, LogEntry::Level::error,
                                             LogEntry::Level::cancelled};
    return LogEntry::make(QStringLiteral("Rescanned the workspace tree section %1 after a change on disk").arg(i),
                          i % 2 ? QStringLiteral("navigator") : QStringLiteral("fileIO"), levels[i % 5],
                          QStringLiteral("detail %1").arg(i), i % 7 == 0 ? std::optional<double>(0.25) : std::nullopt);
}

// Clearing first matters because the store is shared by the whole process: entries left by another
// benchmark would otherwise mix with these.
void fillLogStore()
{
    LogStore::shared().clear();
    for (int i = 0; i < LogStore::maxEntries; ++i)
        LogStore::shared().append(logBenchEntry(i));
}

void BM_LogAppendWithAFullStoreShown(benchmark::State& state)
{
    fillLogStore();
    LogPanelView view(LogStore::shared(), true);
    view.resize(320, 600);
    view.show();
    // Numbering goes on where the fill stopped, so the appended entries keep cycling through
    // levels and sources.
    int next = LogStore::maxEntries;
    for (auto _ : state)
        LogStore::shared().append(logBenchEntry(next++));
    // Read before the clear below, which would leave nothing to count.
    state.counters["shown"] = double(LogStore::shared().entries().size());
    LogStore::shared().clear();
}
BENCHMARK(BM_LogAppendWithAFullStoreShown)->Unit(benchmark::kMillisecond);

void BM_PlainSetPlainTextOfTheSameLog(benchmark::State& state)
{
    fillLogStore();
    QString text;
    // Joins the runs that lineRuns gives for each entry, in store order, dropping their colours.
    // The text is a separate string, so the store can be emptied before timing.
    for (const LogEntry& entry : LogStore::shared().entries())
        for (const LogViewText::Run& run : LogViewText::lineRuns(entry, true))
            text += run.text;
    LogStore::shared().clear();
    QPlainTextEdit edit;
    edit.setReadOnly(true);
    edit.resize(320, 600);
    edit.show();
    for (auto _ : state)
        edit.setPlainText(text);
    state.counters["chars"] = double(text.size());
}
BENCHMARK(BM_PlainSetPlainTextOfTheSameLog)->Unit(benchmark::kMillisecond);

} // namespace
