// Whether a plug-in page writing its console at full speed stalls the
// window or floods the log: each row runs its pane for floodMs while a timer
// of the window's thread ticks every tickMs, and gives the longest wait
// between two ticks (worst_gap_ms), how many waits passed 500 ms
// (gaps_over_500ms) and what the process wrote to its standard error
// meanwhile (stderr_mb). The peers: a plain text edit, and a plain engine
// page, whose console the engine handles as it does by default. The page
// writes lines of 2,000 characters, and short warnings with their stacks.
#include "BenchPreferences.h"

#include "MirelNotes/Drawing/LinkOpener.h"
#include "MirelNotes/PluginHost/PluginWebProfile.h"
#include "MirelNotes/PluginHost/PluginWebView.h"

#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Plugins/PluginWriteBudget.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTextEdit>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int settleMs = 2000;
constexpr int floodMs = 20000;
constexpr int tickMs = 10;

const QString floodingPage = QStringLiteral(R"(<p>flooding</p><script>
var line = "flood " + "w".repeat(2000);
var started = Date.now();
function burst() {
  for (var i = 0; i < 200; i += 1) console.warn(line + " " + i);
  for (var j = 0; j < 50; j += 1) console.warn("short " + j, new Error("with its stack").stack);
  if (Date.now() - started < %1) setTimeout(burst, 0);
}
setTimeout(burst, 0);
</script>)");

// What the process writes to its standard error while it lives.
class StandardErrorCount {
public:
    StandardErrorCount()
    {
        m_file.open();
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        ::dup2(m_file.handle(), STDERR_FILENO);
    }
    ~StandardErrorCount()
    {
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
    }
    qint64 bytes() const { return m_file.size(); }

private:
    QTemporaryFile m_file;
    int m_saved = -1;
};

void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop for floodMs and reports its longest wait.
void measureFlood(benchmark::State& state)
{
    qint64 worst = 0;
    int over = 0;
    qint64 written = 0;
    for (auto _ : state) {
        StandardErrorCount standardError;
        QElapsedTimer sinceTick;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 gap = sinceTick.restart();
            worst = std::max(worst, gap);
            over += gap > 500 ? 1 : 0;
        });
        sinceTick.start();
        tick.start(tickMs);
        waitMs(floodMs);
        written = standardError.bytes();
    }
    state.counters["worst_gap_ms"] = double(worst);
    state.counters["gaps_over_500ms"] = over;
    state.counters["stderr_mb"] = double(written) / 1e6;
}

struct FloodWorld {
    QTemporaryDir folder;
    BenchPreferences prefs{QStringLiteral("ConsoleFloodBench")};
    DocumentRegistry documents;
    std::unique_ptr<MarkdownDB> db;
    std::unique_ptr<PluginWebProfile> profile;

    FloodWorld()
    {
        db = std::make_unique<MarkdownDB>(QList<QUrl>{QUrl::fromLocalFile(folder.path())}, documents);
        profile = std::make_unique<PluginWebProfile>();
    }
};

FloodWorld& world()
{
    static FloodWorld made;
    return made;
}

void BM_TextEditPeer(benchmark::State& state)
{
    QTextEdit edit(QStringLiteral("A note"));
    edit.resize(900, 700);
    edit.show();
    waitMs(settleMs);
    measureFlood(state);
}
BENCHMARK(BM_TextEditPeer)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_EnginePagePeer(benchmark::State& state)
{
    QWebEngineView view;
    auto* page = new QWebEnginePage(world().profile->profile(), &view);
    view.setPage(page);
    view.resize(900, 700);
    view.show();
    page->setHtml(QStringLiteral("<html><body>") + floodingPage.arg(floodMs + settleMs) + QStringLiteral("</body></html>"));
    waitMs(settleMs);
    measureFlood(state);
}
BENCHMARK(BM_EnginePagePeer)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PluginPage(benchmark::State& state)
{
    FloodWorld& w = world();
    const LinkOpener links([](const QUrl&) { return false; }, [](const QString&) { return false; });
    std::unique_ptr<PluginWebView> view = PluginWebView::make(floodingPage.arg(floodMs + settleMs), *w.db,
                                                              w.folder.filePath(QStringLiteral("plugins")), w.prefs,
                                                              links, *w.profile,
                                                              std::make_shared<PluginWriteBudget>());
    if (!view) {
        state.SkipWithError("no page scheme");
        return;
    }
    view->resize(900, 700);
    view->show();
    waitMs(settleMs);
    measureFlood(state);
}
BENCHMARK(BM_PluginPage)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true); // never the real home's files
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (::geteuid() == 0) // the engine's sandbox refuses root
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    PluginWebProfile::prepareProcess();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    world().profile.reset();
    return 0;
}
