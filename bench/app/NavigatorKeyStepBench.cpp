// One Down-arrow step of the navigator over 10,000 listed notes, held down:
// the key read into the handler's terms, the list filtered, the selection
// moved one note and the quiet-spell load scheduled (the load itself waits
// for the key's release, so it is not part of a step). Beside it, Down
// pressed right after typing a query, before its content search is back; and
// Down held for five seconds right after a query over 40,000 notes in twenty
// workspaces, at the default cap of notes per workspace and at its maximum.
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
#include "MirelNotesCore/Settings/SettingRanges.h"
#include "MirelNotesCore/Settings/WorkspaceConfig.h"
#include "../BenchSettings.h"
#include "EventLoopStall.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

constexpr int keyStepNoteCount = 10'000;
constexpr int capAtDefault = 0;
constexpr int capAtMaximum = 1;

// The navigator's state and keys over a vault of notes (10,000 unless told),
// every one listed unless the cap per workspace cuts the list. With
// workspaces, the vault is a folder of its own, the first file tree, and each
// workspace has a file tree over its own "Area" folder of the vault.
struct KeyStepWorld {
    QTemporaryDir folder;
    AppPreferences prefs{benchSettings(),
                         QStringLiteral("NavigatorKeyStepBench.") + QUuid::createUuid().toString(QUuid::Id128)};
    DocumentRegistry documents;
    std::unique_ptr<NoteStore> store;
    std::shared_ptr<UserDefaults> defaults = UserDefaults::standard(benchSettings());
    std::unique_ptr<NavigatorState> navState;
    std::unique_ptr<NavigatorViewState> viewState;
    AppState appState;
    FileRevealer revealer{FileRevealer::sessionBusCall(), FileRevealer::desktopOpener()};
    std::unique_ptr<NavigatorKeyboard> keyboard;

    // No cap: the setting's default.
    explicit KeyStepWorld(int notes = keyStepNoteCount, int workspaces = 0,
                          std::optional<qint64> cap = 2 * keyStepNoteCount)
    {
        if (cap)
            prefs.setNavigatorFilesPerWorkspace(*cap);
        if (workspaces > 0)
            addWorkspaces(workspaces);
        store = std::make_unique<NoteStore>(benchSettings(), prefs.defaults(), 0, &prefs, documents);
        store->start();
        const int areas = workspaces > 0 ? workspaces : 10;
        BenchNoteStore::fillVault(store->vaultURL().toLocalFile(), notes,
                                  [areas](int topic) { return topic % areas; });
        store->rescan();
        const qint64 perWorkspace =
            std::min<qint64>(prefs.navigatorFilesPerWorkspace(), notes / std::max(workspaces, 1));
        const qsizetype listed = workspaces > 0 ? workspaces * perWorkspace : notes;
        const QDeadlineTimer deadline(300'000);
        while (store->recentItems(std::nullopt).size() < listed && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        navState = std::make_unique<NavigatorState>(*defaults);
        navState->setVisible(true);
        viewState = std::make_unique<NavigatorViewState>(*store, prefs, *navState, *defaults);
        viewState->refreshItems({});
        keyboard = std::make_unique<NavigatorKeyboard>(*viewState, appState, revealer, NavigatorKeyboard::Actions{});
    }
    // The vault's own tree first, then one workspace per "Area" folder with
    // its file tree rooted there.
    void addWorkspaces(int count)
    {
        QList<FileTreeConfig> trees{BenchNoteStore::tree(folder.path(), QStringLiteral("vault"))};
        QList<WorkspaceConfig> spaces;
        for (int area = 0; area < count; ++area) {
            const QString root = folder.filePath(QStringLiteral("Area %1").arg(area));
            QDir().mkpath(root);
            trees.append(BenchNoteStore::tree(root, QStringLiteral("area%1").arg(area)));
            WorkspaceConfig space = WorkspaceConfig::makeDefault(area);
            space.fileTreeID = trees.last().id;
            spaces.append(space);
        }
        prefs.setFileTrees(trees);
        prefs.setWorkspaces(spaces);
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

// Down held for five seconds (a press, then the window system's repeats
// every 33 ms) at once after a query whose notes match by their text, over
// 40,000 notes in twenty workspaces, with the cap of notes per workspace at
// its default (the peer) and at its maximum. longest_stall_ms is the longest
// the window's thread did not answer from the query typed to the end of the
// hold, typed_ms the query's own part of it, longest_key_ms the longest a
// press took in the key handler; keys the presses sent, waiting_keys those still waiting for the
// search at the end, selected_row where the selection ended.
void BM_NavigatorDownHeldAfterTypingInTwentyWorkspaces(benchmark::State& state)
{
    constexpr int notes = 40'000;
    constexpr int workspaces = 20;
    constexpr int holdMs = 5'000;
    constexpr int repeatMs = 33;
    const bool atMaximum = state.range(0) == capAtMaximum;
    KeyStepWorld world(notes, workspaces,
                       atMaximum ? std::optional<qint64>(qint64(SettingRanges::navigatorFilesPerWorkspace.maximum))
                                 : std::nullopt);
    NavigatorViewState& viewState = *world.viewState;
    double longestMs = 0;
    double longestKeyMs = 0;
    double typedMs = 0;
    int keys = 0;
    for (auto _ : state) {
        viewState.setSelectedURL(std::nullopt);
        viewState.filter().setSearchQuery(QString());
        keys = 0;
        longestKeyMs = 0;
        QElapsedTimer clock;
        clock.start();
        viewState.filter().setSearchQuery(QStringLiteral("text"));
        QTimer repeat;
        repeat.setInterval(repeatMs);
        QObject::connect(&repeat, &QTimer::timeout, [&] {
            const QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), keys > 0);
            QElapsedTimer key;
            key.start();
            world.keyboard->keyPress(down);
            longestKeyMs = std::max(longestKeyMs, msSince(key));
            ++keys;
        });
        repeat.start();
        typedMs = msSince(clock);
        longestMs = std::max(typedMs, EventLoopStall::longestMs(holdMs));
        repeat.stop();
        state.SetIterationTime(longestMs / 1e3);
    }
    const QList<RecentItem> listed = viewState.filteredItems();
    const auto selected = std::find_if(listed.cbegin(), listed.cend(),
                                       [&](const RecentItem& item) { return item.url == viewState.selectedURL(); });
    state.counters["longest_stall_ms"] = longestMs;
    state.counters["longest_key_ms"] = longestKeyMs;
    state.counters["typed_ms"] = typedMs;
    state.counters["keys"] = keys;
    state.counters["waiting_keys"] = double(world.keyboard->waitingKeyCount());
    state.counters["selected_row"] = selected == listed.cend() ? -1 : double(selected - listed.cbegin());
    state.counters["listed"] = double(listed.size());
    state.counters["cap"] = double(world.prefs.navigatorFilesPerWorkspace());
    state.SetLabel(atMaximum ? "cap at its maximum" : "default cap");
}
BENCHMARK(BM_NavigatorDownHeldAfterTypingInTwentyWorkspaces)
    ->Arg(capAtDefault)
    ->Arg(capAtMaximum)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
