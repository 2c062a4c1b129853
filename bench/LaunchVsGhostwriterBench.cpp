// The whole program, from its start to a 1 MB note's text on the screen, beside
// ghostwriter (a Markdown editor a Linux user might pick instead) opening the
// same file, in the same run, on a private X server with a window manager.
//
// - Ours starts with a private home whose vault holds the note and whose
//   restored active tab is that note; once the pull tab shows (the hot keys are
//   in place) the shade's hot key is pressed as a user would (XTest).
// - ghostwriter starts with the file as its argument and a private home.
//
// "Text is drawn" is seen from outside, the same way for both: the screen is
// grabbed every few milliseconds and each grab's text rows are counted (pixel
// rows crossing at least 12 sharp light/dark edges: glyphs, not window borders
// or flat chrome). Once the count has held for 1.5 s while the program used
// less than a quarter of a core (a screen frozen by a busy program has not
// settled), the row is the time from the start of the process to the first
// grab that showed 90 % of the settled count. A grab every ~10-20 ms bounds
// the error. The programs take turns for two rounds; program_cpu_ms is the
// program's own processor time until its text showed, which waiting for a
// core on a shared machine does not add to. The frames each time was read
// from are saved beside the program (launch-*-drawn.png, launch-*-settled.png).
#include "BenchCorpus.h"
#include "LaunchHome.h"
#include "PrivateDisplay.h"
#include "ProcessCpuTime.h"

#include "MirelNotesCore/Platform/UserDefaults.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "BenchSettings.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#ifndef MIREL_APP_PROGRAM
#define MIREL_APP_PROGRAM ""
#endif

namespace {

constexpr int launchCapMs = 25'000;
constexpr int stillMs = 1500;
constexpr int edgesPerTextRow = 12;
constexpr int minimumTextRows = 60;
const QString shadeHotKey = QStringLiteral("ctrl+alt+super+Down");
const QByteArray pullTabTitle = QByteArrayLiteral("Mirel Notes Pull Tab");

// About 1 MB of real Markdown, cut at a line's end.
QByteArray megabyteNote()
{
    const QStringList corpus = BenchCorpus::lines();
    QByteArray text;
    for (qsizetype line = 0; text.size() < (1 << 20); line = (line + 1) % corpus.size())
        text += corpus.at(line).toUtf8() + '\n';
    return text;
}

// The note in the vault and the settings that restore it as the active tab,
// made once: this process takes the home's configuration folder before it
// reads any settings, so its settings file is the one the program reads.
void prepareHome(LaunchHome& home)
{
    makeFolders(home);
    qputenv("XDG_CONFIG_HOME", home.path("XDG_CONFIG_HOME").toLocal8Bit());
    const QString vault = home.folder.filePath(QStringLiteral("Documents/MirelNotes"));
    QDir().mkpath(vault);
    home.notePath = vault + QStringLiteral("/Node API.md");
    QFile note(home.notePath);
    if (note.open(QIODevice::WriteOnly))
        note.write(megabyteNote());
    const std::shared_ptr<UserDefaults> defaults = UserDefaults::suite(benchSettings(),
                                                                       AppPreferences::defaultSuiteName()).defaults;
    defaults->set(QStringLiteral("openTabURLs.0"), QVariantList{home.notePath});
    defaults->set(QStringLiteral("openTabURLs.0.selected"), home.notePath);
    defaults->synchronize();
}

const LaunchHome& sharedHome()
{
    static LaunchHome home;
    static const bool prepared = (prepareHome(home), true);
    Q_UNUSED(prepared);
    return home;
}

// Pixel rows that cross at least `edgesPerTextRow` sharp light/dark edges.
int textRows(const QImage& image)
{
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int edges = 0;
        for (int x = 1; x < image.width() && edges < edgesPerTextRow; ++x)
            edges += std::abs(qGray(line[x]) - qGray(line[x - 1])) > 60 ? 1 : 0;
        rows += edges >= edgesPerTextRow ? 1 : 0;
    }
    return rows;
}

struct Sample {
    qint64 ms;
    int rows;
    qint64 cpuMs;
    QImage frame; // kept where the count of text rows moved
};

struct Launch {
    std::optional<double> textDrawnMs;
    double cpuMsAtText = 0; // the program's own processor time until then
    int finalRows = 0;
    QImage drawnFrame;
    QImage finalFrame;
    QString failure;
};

// Grabs until the screen holds still with text on it while the program idles
// (a screen frozen by a busy program is not settled); the time is the first
// grab that showed 90 % of the final text rows.
Launch watchUntilSettled(const PrivateDisplay& display, const QElapsedTimer& clock, QProcess& program)
{
    std::vector<Sample> samples;
    QImage last;
    qint64 stillSince = -1;
    qint64 stillCpuMs = 0;
    int stillRows = -1;
    while (clock.elapsed() < launchCapMs && program.state() == QProcess::Running) {
        QImage frame = display.watcher().grab();
        Sample sample{clock.elapsed(), textRows(frame), cpuMs(program.processId()), {}};
        // A blinking caret changes the frame, not its count of text rows.
        if (std::abs(sample.rows - stillRows) > std::max(2, stillRows / 100) || sample.rows < minimumTextRows) {
            stillSince = sample.ms;
            stillCpuMs = sample.cpuMs;
            if (sample.rows != stillRows)
                sample.frame = frame;
            stillRows = sample.rows;
        }
        samples.push_back(std::move(sample));
        last = std::move(frame);
        const Sample& latest = samples.back();
        if (latest.ms - stillSince >= stillMs) {
            if ((latest.cpuMs - stillCpuMs) * 4 < latest.ms - stillSince)
                break;
            stillSince = latest.ms;
            stillCpuMs = latest.cpuMs;
        }
        QThread::msleep(5);
    }
    Launch launch;
    launch.finalFrame = last;
    if (samples.empty() || samples.back().ms - stillSince < stillMs) {
        launch.failure = program.state() == QProcess::Running ? QStringLiteral("no still text within the cap")
                                                              : QStringLiteral("the program ended");
        return launch;
    }
    launch.finalRows = samples.back().rows;
    QImage shown;
    for (const Sample& sample : samples) {
        if (!sample.frame.isNull())
            shown = sample.frame;
        if (sample.rows * 10 >= launch.finalRows * 9) {
            launch.textDrawnMs = double(sample.ms);
            launch.cpuMsAtText = double(sample.cpuMs);
            launch.drawnFrame = shown;
            break;
        }
    }
    return launch;
}

Launch launchOurs(const PrivateDisplay& display)
{
    QProcess app;
    app.setProcessEnvironment(sharedHome().environment(display.name()));
    const QString logPath = sharedHome().path("app.log");
    app.setStandardOutputFile(QProcess::nullDevice());
    app.setStandardErrorFile(logPath);
    QElapsedTimer clock;
    clock.start();
    app.start(QStringLiteral(MIREL_APP_PROGRAM), {});
    Launch launch;
    if (!app.waitForStarted()) {
        launch.failure = QStringLiteral("the program did not start");
        return launch;
    }
    // The pull tab shows once the hot keys are in place.
    while (!display.watcher().showsWindowTitled(pullTabTitle) && clock.elapsed() < launchCapMs
           && app.state() == QProcess::Running)
        QThread::msleep(5);
    if (!display.watcher().showsWindowTitled(pullTabTitle))
        launch.failure = QStringLiteral("the pull tab never showed");
    else if (!display.pressKeys(shadeHotKey))
        launch.failure = QStringLiteral("xdotool could not press the hot key");
    else
        launch = watchUntilSettled(display, clock, app);
    PrivateDisplay::stop(app);
    // The row is only about the note: its load must be in the program's log.
    QFile log(logPath);
    const QString loaded = QStringLiteral("Loaded: %1 (").arg(QFileInfo(sharedHome().notePath).fileName());
    if (launch.textDrawnMs && !(log.open(QIODevice::ReadOnly) && QString::fromUtf8(log.readAll()).contains(loaded))) {
        launch.textDrawnMs.reset();
        launch.failure = QStringLiteral("the note was not opened: the restored tab was not taken");
    }
    return launch;
}

// ghostwriter's own home, kept over the rounds as ours is: the first round is
// each program's first start, the others its next ones.
const LaunchHome& ghostwriterHome()
{
    static LaunchHome home;
    static const bool made = (makeFolders(home), true);
    Q_UNUSED(made);
    return home;
}

Launch launchGhostwriter(const PrivateDisplay& display, const QString& notePath)
{
    const LaunchHome& home = ghostwriterHome();
    QProcessEnvironment environment = home.environment(display.name());
    // Its preview's web engine refuses to start as root with its sandbox on.
    if (geteuid() == 0)
        environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    QProcess peer;
    peer.setProcessEnvironment(environment);
    peer.setStandardErrorFile(QProcess::nullDevice());
    peer.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    peer.start(QStringLiteral("ghostwriter"), {notePath});
    Launch launch;
    if (peer.waitForStarted())
        launch = watchUntilSettled(display, clock, peer);
    else
        launch.failure = QStringLiteral("ghostwriter did not start");
    PrivateDisplay::stop(peer);
    return launch;
}

PrivateDisplay& sharedDisplay()
{
    static PrivateDisplay display;
    return display;
}

constexpr int rounds = 2;

// Both programs in turns, ours first, so a change in the machine's load falls
// on both alike.
struct Rounds {
    std::vector<Launch> ours;
    std::vector<Launch> peer;
    bool hasPeer = false;
};

const Rounds& interleavedRounds()
{
    static const Rounds run = [] {
        Rounds made;
        made.hasPeer = !QStandardPaths::findExecutable(QStringLiteral("ghostwriter")).isEmpty();
        if (!sharedDisplay().isReady())
            return made;
        const auto failed = [](const std::vector<Launch>& launches) {
            return !launches.empty() && !launches.back().textDrawnMs;
        };
        // A program that failed once is not started again: the run stays short.
        for (int round = 0; round < rounds; ++round) {
            if (!failed(made.ours))
                made.ours.push_back(launchOurs(sharedDisplay()));
            if (made.hasPeer && !failed(made.peer))
                made.peer.push_back(launchGhostwriter(sharedDisplay(), sharedHome().notePath));
        }
        return made;
    }();
    return run;
}

QString framePath(const char* name, const char* moment)
{
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral("launch-%1-%2.png").arg(QLatin1String(name), QLatin1String(moment)));
}

// The median over the rounds of the wall time, or of the program's processor
// time, until the text showed; none when a round failed.
std::optional<double> medianMs(const std::vector<Launch>& launches, bool processorTime)
{
    std::vector<double> times;
    for (const Launch& launch : launches) {
        if (!launch.textDrawnMs)
            return std::nullopt;
        times.push_back(processorTime ? launch.cpuMsAtText : *launch.textDrawnMs);
    }
    if (times.empty())
        return std::nullopt;
    std::sort(times.begin(), times.end());
    const size_t middle = times.size() / 2;
    return times.size() % 2 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
}

void report(benchmark::State& state, const std::vector<Launch>& launches, const char* name)
{
    size_t round = 0;
    double cpuMsSum = 0;
    for (auto _ : state) {
        const Launch& launch = launches.at(round++);
        launch.finalFrame.save(framePath(name, "settled"));
        launch.drawnFrame.save(framePath(name, "drawn"));
        if (!launch.textDrawnMs) {
            state.SkipWithError(launch.failure.toStdString().c_str());
            return;
        }
        state.SetIterationTime(*launch.textDrawnMs / 1000);
        state.counters["text_rows"] = launch.finalRows;
        cpuMsSum += launch.cpuMsAtText;
    }
    state.counters["program_cpu_ms"] = cpuMsSum / double(launches.size());
}

void BM_LaunchToTextOurs(benchmark::State& state)
{
    const Rounds& run = interleavedRounds();
    if (run.ours.empty()) {
        state.SkipWithError("needs Xvfb, openbox and xdotool");
        return;
    }
    report(state, run.ours, "ours");
    state.SetLabel("1 MB note restored, shade hot key; screen grabs");
}
BENCHMARK(BM_LaunchToTextOurs)->UseManualTime()->Iterations(rounds)->Unit(benchmark::kMillisecond);

void BM_LaunchToTextGhostwriter(benchmark::State& state)
{
    const Rounds& run = interleavedRounds();
    if (run.peer.empty()) {
        state.SkipWithError("needs Xvfb, openbox, xdotool and ghostwriter");
        return;
    }
    report(state, run.peer, "ghostwriter");
    state.SetLabel("same 1 MB file as argument; screen grabs");
}
BENCHMARK(BM_LaunchToTextGhostwriter)->UseManualTime()->Iterations(rounds)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const Rounds& run = interleavedRounds();
    std::printf("\nLaunch to a 1 MB note's text drawn, median of %d interleaved rounds (text seen in screen grabs:\n"
                "the first grab holding 90 %% of the text rows the screen settles on):\n",
                rounds);
    const std::optional<double> ours = medianMs(run.ours, false);
    const std::optional<double> peer = medianMs(run.peer, false);
    if (ours && peer) {
        std::printf("  ours %.0f ms, ghostwriter %.0f ms: ours takes %.2fx ghostwriter's time (goal: at most 0.50x)\n",
                    *ours, *peer, *ours / *peer);
        const double oursCpu = *medianMs(run.ours, true);
        const double peerCpu = *medianMs(run.peer, true);
        std::printf("  the program's own processor time until then: ours %.0f ms, ghostwriter %.0f ms (%.2fx)\n",
                    oursCpu, peerCpu, oursCpu / peerCpu);
    } else
        std::printf("  not compared: a row did not finish\n");
    std::printf("  frames: %s and the other *-drawn.png, *-settled.png beside it\n", qPrintable(framePath("ours", "drawn")));
    return 0;
}
