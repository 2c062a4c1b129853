// The whole program, from its start to its first window on the screen, beside
// a bare QTextEdit window linked with the same libraries, in the same run, on a
// private X server with a window manager.
//
// - Ours starts with a private home whose default vault holds the 10,000 notes
//   the other races share; its first window is the pull tab. MIREL_BENCH_APP
//   names another build of the program to race (an older one, say).
// - The peer (BareTextEditWindow) shows one QTextEdit and nothing else.
//
// "Shown" is seen from outside, the same way for both: the window with the
// program's title is viewable (mapped, in the window manager's frame). The
// row is the time from the start of the process to that moment, polled every
// millisecond or two. The programs take turns, ours first, so a change in the
// machine's load falls on both alike; our first round is a new user's first
// start (no settings, no index on disk), the others later starts over the
// same home. program_cpu_ms is the program's own processor time until its
// window showed, which waiting for a core on a shared machine does not add to.
//
// Once our pull tab shows, the shade's hot key is pressed at once (xdotool,
// as a user would), and a second row of ours is the time from the start of
// the process to the shade window viewable: a press as soon as the tab
// appears must not wait long for the rest of the start.
#include "BenchNoteVault.h"
#include "LaunchHome.h"
#include "PrivateDisplay.h"
#include "ProcessCpuTime.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#ifndef MIREL_APP_PROGRAM
#define MIREL_APP_PROGRAM ""
#endif
#ifndef MIREL_BARE_WINDOW_PROGRAM
#define MIREL_BARE_WINDOW_PROGRAM ""
#endif

namespace {

constexpr int rounds = 7;
constexpr int showCapMs = 20'000;
const QByteArray pullTabTitle = QByteArrayLiteral("Mirel Notes Pull Tab");
const QByteArray bareWindowTitle = QByteArrayLiteral("Bare Text Edit");
const QByteArray shadeTitle = QByteArrayLiteral("Mirel Notes");
const QString shadeHotKey = QStringLiteral("ctrl+alt+super+Down");

struct Contender {
    const char* name;
    QString program;
    QByteArray title;
    const LaunchHome& home;
    bool pressesShadeHotKey = false;
};

struct Shown {
    std::optional<double> ms;
    double cpuMs = 0;
};

struct Launched {
    Shown first;
    Shown shade; // after the hot key, for the contender that presses it
};

// Polls until the window with that title is viewable, the program ends or
// the cap passes.
Shown waitForWindow(const PrivateDisplay& display, const QElapsedTimer& clock, const QProcess& program,
                    const QByteArray& title)
{
    Shown shown;
    while (clock.elapsed() < showCapMs && program.state() == QProcess::Running) {
        const qint64 ms = clock.elapsed();
        if (display.watcher().showsWindowTitled(title)) {
            shown.ms = double(ms);
            shown.cpuMs = double(cpuMs(program.processId()));
            break;
        }
        QThread::usleep(500);
    }
    return shown;
}

// Our home: the notes in the default vault, which a first start takes as its
// first file tree.
const LaunchHome& ourHome()
{
    static LaunchHome home;
    static const bool made = [] {
        makeFolders(home);
        BenchNoteVault::writeNotes(home.folder.filePath(QStringLiteral("Documents/MirelNotes")),
                                   BenchNoteVault::noteCount);
        return true;
    }();
    Q_UNUSED(made);
    return home;
}

const LaunchHome& peerHome()
{
    static LaunchHome home;
    static const bool made = (makeFolders(home), true);
    Q_UNUSED(made);
    return home;
}

Launched launch(const PrivateDisplay& display, const Contender& contender)
{
    QProcess program;
    program.setProcessEnvironment(contender.home.environment(display.name()));
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setStandardErrorFile(contender.home.path("program.log"));
    QElapsedTimer clock;
    clock.start();
    program.start(contender.program, {});
    Launched launched;
    if (!program.waitForStarted())
        return launched;
    launched.first = waitForWindow(display, clock, program, contender.title);
    if (launched.first.ms && contender.pressesShadeHotKey && display.pressKeys(shadeHotKey))
        launched.shade = waitForWindow(display, clock, program, shadeTitle);
    PrivateDisplay::stop(program);
    return launched;
}

PrivateDisplay& sharedDisplay()
{
    static PrivateDisplay display;
    return display;
}

struct Rounds {
    std::vector<Shown> ours;
    std::vector<Shown> shade;
    std::vector<Shown> peer;
};

const Rounds& interleavedRounds()
{
    static const Rounds run = [] {
        Rounds made;
        if (!sharedDisplay().isReady())
            return made;
        const Contender ours{"ours", qEnvironmentVariable("MIREL_BENCH_APP", QStringLiteral(MIREL_APP_PROGRAM)),
                             pullTabTitle, ourHome(), true};
        const Contender peer{"bare", QStringLiteral(MIREL_BARE_WINDOW_PROGRAM), bareWindowTitle, peerHome()};
        for (int round = 0; round < rounds; ++round) {
            const Launched ourLaunch = launch(sharedDisplay(), ours);
            made.ours.push_back(ourLaunch.first);
            made.shade.push_back(ourLaunch.shade);
            made.peer.push_back(launch(sharedDisplay(), peer).first);
        }
        return made;
    }();
    return run;
}

// The median from the round `from` on, of the wall time or of the program's
// processor time; none when a round failed.
std::optional<double> medianMs(const std::vector<Shown>& launches, size_t from, bool processorTime)
{
    std::vector<double> times;
    for (size_t round = from; round < launches.size(); ++round) {
        if (!launches[round].ms)
            return std::nullopt;
        times.push_back(processorTime ? launches[round].cpuMs : *launches[round].ms);
    }
    if (times.empty())
        return std::nullopt;
    std::sort(times.begin(), times.end());
    const size_t middle = times.size() / 2;
    return times.size() % 2 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
}

void report(benchmark::State& state, const std::vector<Shown>& launches)
{
    size_t round = 0;
    double cpuMsSum = 0;
    for (auto _ : state) {
        const Shown& shown = launches.at(round++);
        if (!shown.ms) {
            state.SkipWithError("the window never showed");
            return;
        }
        state.SetIterationTime(*shown.ms / 1000);
        cpuMsSum += shown.cpuMs;
    }
    state.counters["program_cpu_ms"] = cpuMsSum / double(launches.size());
}

void BM_FirstWindowOurs(benchmark::State& state)
{
    const Rounds& run = interleavedRounds();
    if (run.ours.empty()) {
        state.SkipWithError("needs Xvfb and openbox");
        return;
    }
    report(state, run.ours);
    state.SetLabel("pull tab mapped; 10,000-note vault");
}
BENCHMARK(BM_FirstWindowOurs)->UseManualTime()->Iterations(rounds)->Unit(benchmark::kMillisecond);

void BM_ShadeAfterHotKeyAtPullTab(benchmark::State& state)
{
    const Rounds& run = interleavedRounds();
    if (run.shade.empty()) {
        state.SkipWithError("needs Xvfb and openbox");
        return;
    }
    report(state, run.shade);
    state.SetLabel("hot key as the pull tab maps, shade mapped");
}
BENCHMARK(BM_ShadeAfterHotKeyAtPullTab)->UseManualTime()->Iterations(rounds)->Unit(benchmark::kMillisecond);

void BM_FirstWindowBareTextEdit(benchmark::State& state)
{
    const Rounds& run = interleavedRounds();
    if (run.peer.empty()) {
        state.SkipWithError("needs Xvfb and openbox");
        return;
    }
    report(state, run.peer);
    state.SetLabel("QTextEdit window mapped; same libraries");
}
BENCHMARK(BM_FirstWindowBareTextEdit)->UseManualTime()->Iterations(rounds)->Unit(benchmark::kMillisecond);

void printComparison(const char* what, const std::vector<Shown>& launches, const Rounds& run, size_t from)
{
    const std::optional<double> ours = medianMs(launches, from, false);
    const std::optional<double> peer = medianMs(run.peer, from, false);
    if (!ours || !peer) {
        std::printf("  %s: not compared, a round did not finish\n", what);
        return;
    }
    const double oursCpu = *medianMs(launches, from, true);
    const double peerCpu = *medianMs(run.peer, from, true);
    std::printf("  %s: ours %.0f ms, bare QTextEdit %.0f ms: %.2fx (goal: at most 1.50x);"
                " processor time %.0f ms vs %.0f ms (%.2fx)\n",
                what, *ours, *peer, *ours / *peer, oursCpu, peerCpu, oursCpu / peerCpu);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const Rounds& run = interleavedRounds();
    std::printf("\nStart to the first window mapped, %d interleaved rounds:\n", rounds);
    printComparison("all rounds (median)", run.ours, run, 0);
    if (!run.ours.empty())
        std::printf("    round 1 alone (a first start): ours %.0f ms, bare %.0f ms\n", run.ours.front().ms.value_or(-1),
                    run.peer.front().ms.value_or(-1));
    printComparison("later starts (median of rounds 2 on)", run.ours, run, 1);
    std::printf("Start to the shade mapped, its hot key pressed as the pull tab mapped:\n");
    printComparison("all rounds (median)", run.shade, run, 0);
    printComparison("later starts (median of rounds 2 on)", run.shade, run, 1);
    return 0;
}
