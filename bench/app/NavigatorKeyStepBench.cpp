// One Down-arrow step of the navigator over 10,000 listed notes, held down:
// the key read into the handler's terms, the list filtered, the selection
// moved one note and the quiet-spell load scheduled (the load itself waits
// for the key's release, so it is not part of a step). Beside it, Down
// pressed right after typing a query, before its content search is back.
#include "../BenchNoteStore.h"

#include "MirelNotes/Navigator/NavigatorKeyboard.h"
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
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QThreadPool>

#include <memory>

namespace {

constexpr int keyStepNoteCount = 10'000;

// The navigator's state and keys over a vault of 10,000 notes, every one listed.
struct KeyStepWorld {
    AppPreferences prefs{benchSettings(), QStringLiteral("NavigatorKeyStepBench")};
    DocumentRegistry documents;
    std::unique_ptr<NoteStore> store;
    std::shared_ptr<UserDefaults> defaults = UserDefaults::standard(benchSettings());
    std::unique_ptr<NavigatorState> navState;
    std::unique_ptr<NavigatorViewState> viewState;
    AppState appState;
    FileRevealer revealer{FileRevealer::sessionBusCall(), FileRevealer::desktopOpener()};
    std::unique_ptr<NavigatorKeyboard> keyboard;

    KeyStepWorld()
    {
        prefs.setNavigatorFilesPerWorkspace(2 * keyStepNoteCount);
        store = std::make_unique<NoteStore>(benchSettings(), prefs.defaults(), 0, &prefs, documents);
        store->start();
        BenchNoteStore::fillVault(store->vaultURL().toLocalFile(), keyStepNoteCount,
                                  [](int topic) { return topic % 10; });
        store->rescan();
        const QDeadlineTimer deadline(120'000);
        while (store->recentItems(std::nullopt).size() < keyStepNoteCount && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        navState = std::make_unique<NavigatorState>(*defaults);
        navState->setVisible(true);
        viewState = std::make_unique<NavigatorViewState>(*store, prefs, *navState, *defaults);
        viewState->refreshItems({});
        keyboard = std::make_unique<NavigatorKeyboard>(*viewState, appState, revealer, NavigatorKeyboard::Actions{});
    }
    ~KeyStepWorld()
    {
        viewState->cancelPreviewDebounce();
        QThreadPool::globalInstance()->waitForDone();
    }
};

double msSince(const QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

// The peer of the next: a step when no search is waiting.
void BM_NavigatorDownArrowStepOverTenThousandNotes(benchmark::State& state)
{
    KeyStepWorld world;
    NavigatorViewState& viewState = *world.viewState;
    const QKeyEvent held(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
    const QUrl last = viewState.filteredItems().last().url;
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.keyboard->keyPress(held));
        if (viewState.selectedURL() == last) {
            state.PauseTiming();
            viewState.setSelectedURL(std::nullopt);
            state.ResumeTiming();
        }
    }
    state.counters["listed"] = double(viewState.filteredItems().size());
}
BENCHMARK(BM_NavigatorDownArrowStepOverTenThousandNotes)->Unit(benchmark::kMillisecond);

// Down pressed at once after a query whose notes match by their text, before
// the content search of all 10,000 notes has come back. The time is the key's
// own on the window's thread; moved_ms runs on until the selection moved (the
// search landed and the key acted).
void BM_NavigatorDownRightAfterTypingOverTenThousandNotes(benchmark::State& state)
{
    KeyStepWorld world;
    NavigatorViewState& viewState = *world.viewState;
    const QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    double movedMs = 0;
    for (auto _ : state) {
        viewState.setSelectedURL(std::nullopt);
        viewState.filter().setSearchQuery(QString());
        viewState.filter().setSearchQuery(QStringLiteral("text"));
        QElapsedTimer clock;
        clock.start();
        benchmark::DoNotOptimize(world.keyboard->keyPress(down));
        state.SetIterationTime(msSince(clock) / 1e3);
        while (!viewState.selectedURL())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        movedMs = msSince(clock);
    }
    state.counters["moved_ms"] = movedMs;
    state.counters["listed"] = double(viewState.filteredItems().size());
}
BENCHMARK(BM_NavigatorDownRightAfterTypingOverTenThousandNotes)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace
