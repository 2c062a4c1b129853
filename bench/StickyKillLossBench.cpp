// What a crash costs while typing into a sticky note. A child process types
// one key every keyInterval into a FileContentBinding with the default save
// delay and reports each key on its standard output; the parent kills it with
// SIGKILL at a random moment of the typing and compares the file with the
// keys reported. The loss is the typing time the file misses: each round is
// one iteration whose (manual) time is that loss; the summary prints the
// median, the 95th percentile and the largest. Goal: p95 at most 500 ms on a
// quiet machine.
//   benchStickyKillLossBench             the rounds and the summary
//   benchStickyKillLossBench --type PATH the typing child, on the note at PATH
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/FileContentBinding.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr auto keyInterval = 20ms;
constexpr int rounds = 20;
// The kill comes this long after the first key, at random within it: past
// several save delays, so the steady state is measured.
constexpr auto shortestTyping = 1000ms;
constexpr auto longestTyping = 3000ms;

std::vector<double> lossesMs;

int typeForever(const QString& path)
{
    DocumentRegistry documents;
    FileContentBinding binding(QUrl::fromLocalFile(path), documents);
    QString typed = binding.text();
    qint64 keys = 0;
    QTimer typing;
    typing.setInterval(keyInterval);
    QObject::connect(&typing, &QTimer::timeout, [&] {
        typed += u'x';
        binding.setText(typed);
        binding.scheduleSave();
        std::printf("%lld\n", static_cast<long long>(++keys));
        std::fflush(stdout);
    });
    typing.start();
    return QCoreApplication::exec();
}

// The last key the child reported.
qint64 lastReported(QProcess& child, qint64 last)
{
    while (child.canReadLine()) {
        bool ok = false;
        const qint64 key = child.readLine().trimmed().toLongLong(&ok);
        if (ok)
            last = key;
    }
    return last;
}

std::optional<double> oneRound()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Sticky.md"));
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--type"), path});
    if (!child.waitForStarted())
        return std::nullopt;
    const qint64 typingMs = QRandomGenerator::global()->bounded(qint64(shortestTyping.count()),
                                                                qint64(longestTyping.count()));
    qint64 reported = 0;
    QElapsedTimer sinceFirstKey;
    while (!sinceFirstKey.isValid() || sinceFirstKey.elapsed() < typingMs) {
        if (!child.waitForReadyRead(int(longestTyping.count())))
            return std::nullopt;
        reported = lastReported(child, reported);
        if (reported > 0 && !sinceFirstKey.isValid())
            sinceFirstKey.start();
    }
    ::kill(pid_t(child.processId()), SIGKILL);
    child.waitForFinished();
    reported = lastReported(child, reported);
    QFile file(path);
    const qint64 saved = file.open(QIODevice::ReadOnly) ? file.readAll().count('x') : 0;
    return double(std::max<qint64>(reported - saved, 0) * keyInterval.count());
}

void BM_KillWhileTyping(benchmark::State& state)
{
    for (auto _ : state) {
        const std::optional<double> loss = oneRound();
        if (!loss) {
            state.SkipWithError("the typing child did not start or stopped typing");
            return;
        }
        lossesMs.push_back(*loss);
        state.SetIterationTime(*loss / 1000);
    }
    state.SetLabel("time = typing lost to SIGKILL");
}
BENCHMARK(BM_KillWhileTyping)->UseManualTime()->Iterations(rounds)->Unit(benchmark::kMillisecond);

double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, size_t(fraction * double(values.size())));
    return values[at];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--type") == 0)
        return typeForever(QString::fromLocal8Bit(argv[2]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (lossesMs.empty())
        return 1;
    std::printf("\nTyping lost to SIGKILL over %zu rounds, one key every %lld ms: p50 %.0f ms, p95 %.0f ms, max %.0f ms "
                "(goal: p95 at most 500 ms)\n",
                lossesMs.size(), static_cast<long long>(keyInterval.count()), percentile(lossesMs, 0.5),
                percentile(lossesMs, 0.95), *std::max_element(lossesMs.begin(), lossesMs.end()));
    return 0;
}
