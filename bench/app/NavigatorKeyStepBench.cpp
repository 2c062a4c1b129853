// One Down-arrow step of the navigator over 10,000 listed notes, held down:
// the key read into the handler's terms, the list filtered, the selection
// moved one note and the quiet-spell load scheduled (the load itself waits
// for the key's release, so it is not part of a step).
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
#include <QKeyEvent>

namespace {

constexpr int keyStepNoteCount = 10'000;

void BM_NavigatorDownArrowStepOverTenThousandNotes(benchmark::State& state)
{
    AppPreferences prefs(benchSettings(), QStringLiteral("NavigatorKeyStepBench"));
    prefs.setNavigatorFilesPerWorkspace(2 * keyStepNoteCount);
    DocumentRegistry documents;
    NoteStore store(benchSettings(), prefs.defaults(), 0, &prefs, documents);
    store.start();
    BenchNoteStore::fillVault(store.vaultURL().toLocalFile(), keyStepNoteCount, [](int topic) { return topic % 10; });
    store.rescan();
    const QDeadlineTimer deadline(120'000);
    while (store.recentItems(std::nullopt).size() < keyStepNoteCount && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    std::shared_ptr<UserDefaults> defaults = UserDefaults::standard(benchSettings());
    NavigatorState navState(*defaults);
    NavigatorViewState viewState(store, prefs, navState, *defaults);
    viewState.refreshItems({});
    AppState appState;
    FileRevealer revealer(FileRevealer::sessionBusCall(), FileRevealer::desktopOpener());
    NavigatorKeyboard keyboard(viewState, appState, revealer, {});
    const QKeyEvent held(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
    const QUrl last = viewState.filteredItems().last().url;
    for (auto _ : state) {
        benchmark::DoNotOptimize(keyboard.keyPress(held));
        if (viewState.selectedURL() == last) {
            state.PauseTiming();
            viewState.setSelectedURL(std::nullopt);
            state.ResumeTiming();
        }
    }
    viewState.cancelPreviewDebounce();
    state.counters["listed"] = double(viewState.filteredItems().size());
}
BENCHMARK(BM_NavigatorDownArrowStepOverTenThousandNotes)->Unit(benchmark::kMillisecond);

} // namespace
