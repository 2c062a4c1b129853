// A journal of 5,000 notes over about 400 days: grouping them by day (each
// day then ordered) and ordering all of them as one day, in each of the
// three orders. Two notes in three carry a date value; the rest fall back to
// their modification time.
#include "MirelNotesCore/Plugins/TimelineModel.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

const QString benchDateField = QStringLiteral("date");

const QList<MarkdownDocument>& journal()
{
    static const QList<MarkdownDocument> notes = [] {
        std::mt19937 random(6);
        QList<MarkdownDocument> made;
        const QDateTime start(QDate(2024, 1, 1), QTime(0, 0));
        for (int i = 0; i < 5000; ++i) {
            MarkdownDocument note;
            note.id = QUrl::fromLocalFile(QStringLiteral("/vault/daily/%1.md").arg(i));
            note.title = QStringLiteral("Entry %1 of the journal").arg(random() % 2000);
            note.modifiedAt = start.addSecs(qint64(random() % (400 * 86400)));
            if (i % 3 != 0)
                note.frontMatter.insert(benchDateField, FrontMatterValue::fromDate(start.addDays(qint64(random() % 400))));
            made.append(note);
        }
        return made;
    }();
    return notes;
}

void BM_DayGroups(benchmark::State& state)
{
    const auto sort = TimelineModel::WithinDaySort(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(TimelineModel::dayGroups(journal(), benchDateField, sort));
    state.SetLabel(TimelineModel::sortLabel(sort).toStdString());
    state.SetItemsProcessed(state.iterations() * journal().size());
}
BENCHMARK(BM_DayGroups)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_SortWithinDay(benchmark::State& state)
{
    const auto sort = TimelineModel::WithinDaySort(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(TimelineModel::sortWithinDay(journal(), benchDateField, sort));
    state.SetLabel(TimelineModel::sortLabel(sort).toStdString());
    state.SetItemsProcessed(state.iterations() * journal().size());
}
BENCHMARK(BM_SortWithinDay)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace
