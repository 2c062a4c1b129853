// Opening the navigator over a large vault as the running application does:
// the application's launcher builds the real window controller (offscreen)
// over the session's note store, beside the shade controller, on the request
// the hot key and the menu send, over 10,000 and 40,000 generated notes of
// about 1 KB (the vault the plug-in pages bench opens its pages over).
//
// A row is the wall time from the request to the navigator's first painted
// frame (its window, 1400 x 700) with rows in its results list, with the
// longest stall of the event loop until then (the request itself counts as
// one) and after it until the navigator's work is done (longest_stall_ms):
// two seconds at least, and on until no rescan of the index and no job on the
// global pool (where the store walks the vault and builds the list) has run
// for a quiet spell. The longest stall after the first frame alone is
// stall_after_rows_ms, done_ms the time from the request to the end of that
// work, rows the rows listed (at the default settings, the newest 1,000 of a
// workspace) and rescans the index's rescans meanwhile. The first open builds
// the window; the second shows it again after its close hid it, as the user's
// next request does.
//
// Beside them, the peer: a bare QListView in a window of the same size, made
// and shown to its first painted frame over the same rows' names, the floor of
// showing a list of that length with Qt's own view.
#include "BackgroundWork.h"
#include "EventLoopStall.h"
#include "TaskNotesVault.h"

#include "MirelNotes/Navigator/NavigatorResultsArea.h"
#include "MirelNotes/Navigator/NavigatorResultsList.h"
#include "MirelNotes/Navigator/NavigatorWindowController.h"
#include "MirelNotes/Platform/DesktopServices.h"
#include "MirelNotes/PluginHost/LazyPluginWebProfile.h"
#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotes/ShadeController/ShadeWindowController.h"
#include "MirelNotes/Shell/AppPageContext.h"
#include "MirelNotes/Shell/NavigatorLauncher.h"
#include "MirelNotes/Shell/TabGroupCommands.h"
#include "MirelNotes/Ui/AppServices.h"
#include "MirelNotes/Ui/AppState.h"

#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/FileTreeConfig.h"
#include "../BenchSettings.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QListView>
#include <QStandardPaths>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <map>
#include <memory>

namespace {

constexpr int stallWindowMs = 2000;
constexpr int firstOpen = 0;
constexpr int secondOpen = 1;

double msSince(const QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

// The vault as the first file tree, the session over it, the shade
// controller and the navigator's launcher, wired as the application wires
// them; the index built and the start-up's walks over before any open.
struct NavigatorVault {
    QTemporaryDir folder;
    qint64 bytes = 0;
    AppState appState;
    ImageLoader imageLoader;
    DesktopServices desktop;
    LazyPluginWebProfile webProfile;
    std::shared_ptr<UserDefaults> standardDefaults;
    std::unique_ptr<AppPreferences> prefs;
    std::unique_ptr<AppServices> services;
    std::unique_ptr<ShadeWindowController> shade;
    std::unique_ptr<TabGroupCommands> commands;
    std::unique_ptr<NavigatorLauncher> launcher;
    std::unique_ptr<BackgroundWork> work;

    explicit NavigatorVault(int notes)
        : bytes(TaskNotesVault::writeNotes(folder, notes))
    {
        const QString suite = QStringLiteral("bench.navigator.") + QUuid::createUuid().toString(QUuid::Id128);
        standardDefaults = UserDefaults::suite(benchSettings(), suite + QStringLiteral(".window")).defaults;
        prefs = std::make_unique<AppPreferences>(benchSettings(), suite);
        prefs->setFileTrees({FileTreeConfig::make(QUuid::createUuid(), folder.path(), std::nullopt, false, true)});
        ShadeOptions options;
        options.session = PlatformSession::Kind::none;
        services = std::make_unique<AppServices>(benchSettings(), appState, *prefs);
        shade = std::make_unique<ShadeWindowController>(
            *services, AppPageContext::make(*services, appState, imageLoader, *prefs, webProfile), appState, imageLoader,
            *prefs, desktop, ShadeHooks(), ShadeViewFactories(), options);
        commands = std::make_unique<TabGroupCommands>(
            appState, *prefs, [this]() -> AppServices& { return *services; }, [this] { return shade.get(); });
        work = std::make_unique<BackgroundWork>(services->markdownDB());
        makeLauncher();
        while (services->markdownDB().isIndexing())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        settle();
    }

    // A launcher without a window yet, building it as the application's does.
    void makeLauncher()
    {
        launcher = std::make_unique<NavigatorLauncher>(
            appState, *prefs, desktop.revealer, *standardDefaults, imageLoader, *commands,
            [this]() -> AppServices& { return *services; }, [this] { return shade.get(); });
        NavigatorWindowController::Options options;
        options.session = PlatformSession::Kind::none;
        launcher->setFactory(
            NavigatorLauncher::defaultFactory(desktop.revealer, *standardDefaults, imageLoader, options));
    }

    // Runs the event loop until no background work is left.
    void settle()
    {
        work->start();
        EventLoopStall::longestMsUntil(0, [this] { return work->isDone(); });
    }

    NavigatorWindowController* navigator() const
    {
        return dynamic_cast<NavigatorWindowController*>(launcher->navigatorController());
    }

    // One vault per size, kept until released.
    static NavigatorVault& of(int notes)
    {
        std::unique_ptr<NavigatorVault>& vault = made()[notes];
        if (!vault)
            vault = std::make_unique<NavigatorVault>(notes);
        return *vault;
    }

    // Before the application object goes: the controllers need it to end.
    static void releaseAll() { made().clear(); }

private:
    static std::map<int, std::unique_ptr<NavigatorVault>>& made()
    {
        static std::map<int, std::unique_ptr<NavigatorVault>> vaults;
        return vaults;
    }
};

bool showsRows(const NavigatorWindowController* navigator)
{
    if (!navigator)
        return false;
    const NavigatorResultsList& list = navigator->results().list();
    return list.isVisible() && list.model() && list.model()->rowCount() > 0;
}

struct Open {
    double firstRowsMs = 0;
    double longestStallMs = 0;
    double stallAfterRowsMs = 0;
    double doneMs = 0;
    int rows = 0;
    int rescans = 0;
};

// From the request to the first painted frame with rows, then on until the
// navigator's work is done.
Open openNavigator(NavigatorVault& vault)
{
    BackgroundWork& work = *vault.work;
    Open open;
    QElapsedTimer clock;
    clock.start();
    work.start();
    vault.launcher->handleShowNavigator();
    open.longestStallMs = msSince(clock);
    while (!showsRows(vault.navigator())) {
        QElapsedTimer turn;
        turn.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        open.longestStallMs = std::max(open.longestStallMs, msSince(turn));
    }
    const QImage frame = vault.navigator()->panel().grab().toImage();
    benchmark::DoNotOptimize(frame.constBits());
    open.firstRowsMs = msSince(clock);
    open.stallAfterRowsMs = EventLoopStall::longestMsUntil(stallWindowMs, [&work] { return work.isDone(); });
    open.longestStallMs = std::max(open.longestStallMs, open.stallAfterRowsMs);
    open.doneMs = std::max(open.firstRowsMs, double(work.lastBusyMs()));
    open.rows = vault.navigator()->results().list().model()->rowCount();
    open.rescans = work.rescans();
    return open;
}

// The first open of a row builds a new window: a launcher that built one
// before (an earlier repetition) goes, with its window.
void prepare(NavigatorVault& vault, int which)
{
    if (which == firstOpen && vault.navigator()) {
        vault.makeLauncher();
        vault.settle();
        return;
    }
    if (which == secondOpen && !vault.navigator())
        openNavigator(vault);
    if (which == secondOpen) {
        vault.navigator()->close();
        vault.settle();
    }
}

void BM_OpenNavigator(benchmark::State& state)
{
    NavigatorVault& vault = NavigatorVault::of(int(state.range(0)));
    const int which = int(state.range(1));
    Open open;
    for (auto _ : state) {
        prepare(vault, which);
        open = openNavigator(vault);
        state.SetIterationTime(open.firstRowsMs / 1e3);
    }
    state.counters["longest_stall_ms"] = open.longestStallMs;
    state.counters["stall_after_rows_ms"] = open.stallAfterRowsMs;
    state.counters["done_ms"] = open.doneMs;
    state.counters["rows"] = open.rows;
    state.counters["rescans"] = open.rescans;
    state.counters["vault_mb"] = TaskNotesVault::megabytes(vault.bytes);
    state.SetLabel(which == firstOpen ? "navigator, first open" : "navigator, second open");
}
BENCHMARK(BM_OpenNavigator)
    ->Args({10'000, firstOpen})
    ->Args({10'000, secondOpen})
    ->Args({40'000, firstOpen})
    ->Args({40'000, secondOpen})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The names the navigator lists over the vault, opening it if it never was.
QStringList listedNames(NavigatorVault& vault)
{
    if (!vault.navigator())
        openNavigator(vault);
    const QAbstractItemModel& model = *vault.navigator()->results().list().model();
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names.append(model.index(row, 0).data().toString());
    return names;
}

void BM_BareListViewPeer(benchmark::State& state)
{
    const QStringList names = listedNames(NavigatorVault::of(int(state.range(0))));
    double stall = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QStringListModel model(names);
        QWidget window;
        window.resize(1400, 700);
        auto* view = new QListView(&window);
        view->setModel(&model);
        view->setGeometry(window.rect());
        window.show();
        QCoreApplication::processEvents();
        const QImage frame = window.grab().toImage();
        benchmark::DoNotOptimize(frame.constBits());
        const double firstRowsMs = msSince(clock);
        state.SetIterationTime(firstRowsMs / 1e3);
        stall = std::max(firstRowsMs, EventLoopStall::longestMs(stallWindowMs));
    }
    state.counters["longest_stall_ms"] = stall;
    state.counters["rows"] = double(names.size());
    state.SetLabel("bare QListView");
}
BENCHMARK(BM_BareListViewPeer)->Arg(10'000)->Arg(40'000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true); // never the real home's settings
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    NavigatorVault::releaseAll();
    benchmark::Shutdown();
    return 0;
}
