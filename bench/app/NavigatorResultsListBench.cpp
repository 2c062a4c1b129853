// The navigator's results list over 10,000 notes: a refresh as the folder
// watch asks for it (the filter, one existence check per note, the rows
// repainted), a reset of the model when a query changes the list, and one
// screenful painted per scroll step, with the existence cache on and off.
#include "../BenchNoteStore.h"

#include "MirelNotes/Navigator/NavigatorResultsList.h"
#include "MirelNotes/Navigator/NavigatorResultsModel.h"
#include "MirelNotes/Navigator/NavigatorViewState.h"
#include "MirelNotes/Platform/FileRevealer.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotesCore/Navigator/NavigatorState.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "../BenchSettings.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int resultsBenchNotes = 10'000;

struct ResultsBenchSetup {
    QTemporaryDir vault;
    std::shared_ptr<UserDefaults> defaults = UserDefaults::suite(benchSettings(),
                                                                 QStringLiteral("results.bench")).defaults;
    AppPreferences prefs{benchSettings(), QStringLiteral("results.bench.prefs")};
    DocumentRegistry documents;
    std::unique_ptr<NoteStore> store;
    std::unique_ptr<NavigatorState> navState;
    std::unique_ptr<NavigatorViewState> state;
    AppState appState;
    FileRevealer revealer{[](const FileRevealer::BusRequest&, std::function<void(bool)> done) { done(true); },
                          [](const QUrl&) {}};
    std::unique_ptr<NavigatorResultsList> list;

    ResultsBenchSetup()
    {
        BenchNoteStore::fillVault(vault.path(), resultsBenchNotes, [](int topic) { return topic / 10; });
        prefs.setFileTrees({BenchNoteStore::tree(vault.path(), QStringLiteral("results"))});
        prefs.setNavigatorFilesPerWorkspace(resultsBenchNotes * 2);
        store = std::make_unique<NoteStore>(benchSettings(), *defaults, 0, &prefs, documents);
        store->start();
        store->rescan();
        navState = std::make_unique<NavigatorState>(*defaults);
        state = std::make_unique<NavigatorViewState>(*store, prefs, *navState, *defaults);
        state->filter().setSearchInContent(false);
        list = std::make_unique<NavigatorResultsList>(*state, appState, revealer, NavigatorResultsList::Actions{});
        list->resize(520, 800);
        list->show();
        state->refreshItems({});
        // The list lays its rows out on the next turn of the event loop.
        QCoreApplication::processEvents();
    }
};

ResultsBenchSetup& resultsBenchSetup()
{
    static ResultsBenchSetup setup;
    return setup;
}

void BM_ResultsRefreshFromAFolderReport(benchmark::State& state)
{
    ResultsBenchSetup& setup = resultsBenchSetup();
    for (auto _ : state)
        setup.state->refreshItems({});
    state.counters["rows"] = setup.list->resultsModel().rowCount();
}
BENCHMARK(BM_ResultsRefreshFromAFolderReport)->Unit(benchmark::kMillisecond);

// Every iteration resets the model twice: to the matches of a query and back
// to every note.
void BM_ResultsModelResetByAQuery(benchmark::State& state)
{
    ResultsBenchSetup& setup = resultsBenchSetup();
    for (auto _ : state) {
        setup.state->filter().setSearchQuery(QStringLiteral("Note 1"));
        setup.state->filter().setSearchQuery(QString());
    }
    state.counters["rows"] = setup.list->resultsModel().rowCount();
}
BENCHMARK(BM_ResultsModelResetByAQuery)->Unit(benchmark::kMillisecond);

// Arg 1: the rows read the cached existence; 0: each painted row asks the file system.
void BM_ResultsScreenfulPaintWhileScrolling(benchmark::State& state)
{
    ResultsBenchSetup& setup = resultsBenchSetup();
    NavigatorResultsList& list = *setup.list;
    list.resultsModel().setCachesExistence(state.range(0) != 0);
    QScrollBar& bar = *list.verticalScrollBar();
    QImage screen(list.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const int next = bar.value() + list.viewport()->height();
        bar.setValue(next > bar.maximum() ? 0 : next);
        list.viewport()->render(&screen);
    }
    state.counters["maximum"] = bar.maximum();
    list.resultsModel().setCachesExistence(true);
}
BENCHMARK(BM_ResultsScreenfulPaintWhileScrolling)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace
