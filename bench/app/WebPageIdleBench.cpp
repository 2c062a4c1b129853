// What an open web-view plug-in page costs while nobody touches it, beside a
// note open in the editor (the peer): each row shows its pane, lets it
// settle, then sits idle for a few seconds and gives the CPU time spent
// meanwhile as a share of one core, of this process (app_cpu_percent) and of the web engine's processes
// (engine_cpu_percent, every process below this one), and the wakeups of this
// process's main thread (app_wakeups_per_s, its voluntary and involuntary
// context switches). The page row runs shown and hidden.
// Offscreen by default; on a display (QT_QPA_PLATFORM=xcb under Xvfb) the
// page is drawn as a user sees it, through the scene graph. The page holds
// no focused field here: a blinking caret in one, which redraws the page
// twice a second, is measured in the running application.
#include "BenchPreferences.h"
#include "CpuClock.h"

#include "MirelNotes/Drawing/LinkOpener.h"
#include "MirelNotes/Editor/MarkdownEditorView.h"
#include "MirelNotes/Editor/TextUndoHandle.h"
#include "MirelNotes/PluginHost/PluginWebProfile.h"
#include "MirelNotes/PluginHost/PluginWebView.h"
#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotes/Renderer/TextViewServices.h"
#include "MirelNotes/Ui/AppState.h"

#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

#include <map>
#include <memory>

namespace {

constexpr int settleMs = 3000;
constexpr int idleMs = 6000;

QByteArray procText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The fields of /proc/<pid>/stat after the command's closing parenthesis.
QList<QByteArray> statFields(const QString& pid)
{
    const QByteArray text = procText(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype close = text.lastIndexOf(')');
    return close < 0 ? QList<QByteArray>{} : text.mid(close + 2).split(' ');
}

// CPU seconds spent by every process below this one (the engine's).
double descendantsCpuSeconds()
{
    std::map<qint64, qint64> parentOf;
    std::map<qint64, double> cpuOf;
    const double ticks = double(sysconf(_SC_CLK_TCK));
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        const QList<QByteArray> fields = isPid ? statFields(entry) : QList<QByteArray>{};
        if (fields.size() < 13)
            continue;
        // After the command: state, ppid, …, utime (12th), stime (13th).
        parentOf[pid] = fields[1].toLongLong();
        cpuOf[pid] = (fields[11].toDouble() + fields[12].toDouble()) / ticks;
    }
    double total = 0;
    const qint64 self = QCoreApplication::applicationPid();
    for (const auto& [pid, cpu] : cpuOf) {
        for (qint64 up = parentOf[pid]; up > 1; up = parentOf.count(up) ? parentOf[up] : 0) {
            if (up == self) {
                total += cpu;
                break;
            }
        }
    }
    return total;
}

qint64 mainThreadSwitches()
{
    qint64 switches = 0;
    for (const QByteArray& line : procText(QStringLiteral("/proc/self/status")).split('\n')) {
        if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:"))
            switches += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
    }
    return switches;
}

// Runs the event loop, sleeping between events, for ms: a loop that polls
// would be what the bench measures.
void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Sits idle for idleMs and reports what it cost.
void measureIdle(benchmark::State& state)
{
    double appPercent = 0;
    double enginePercent = 0;
    double wakeups = 0;
    for (auto _ : state) {
        ProcessClock app;
        const double engineBefore = descendantsCpuSeconds();
        const qint64 switchesBefore = mainThreadSwitches();
        app.start();
        waitMs(idleMs);
        appPercent = double(app.nsecsElapsed()) / 1e7 / (idleMs / 1000.0);
        enginePercent = (descendantsCpuSeconds() - engineBefore) * 100 / (idleMs / 1000.0);
        wakeups = double(mainThreadSwitches() - switchesBefore) / (idleMs / 1000.0);
    }
    state.counters["app_cpu_percent"] = appPercent;
    state.counters["engine_cpu_percent"] = enginePercent;
    state.counters["app_wakeups_per_s"] = wakeups;
}

struct IdleWorld {
    QTemporaryDir folder;
    BenchPreferences prefs{QStringLiteral("WebPageIdleBench")};
    AppState appState;
    ImageLoader imageLoader;
    DocumentRegistry documents{TextUndoHandle::factory()};
    std::unique_ptr<MarkdownDB> db;
    std::unique_ptr<PluginWebProfile> profile;

    IdleWorld()
    {
        QFile note(folder.filePath(QStringLiteral("Note.md")));
        if (note.open(QIODevice::WriteOnly))
            note.write("# A note\n\nSome **bold** text and a [link](https://example.org).\n\n- [ ] a task\n");
        db = std::make_unique<MarkdownDB>(QList<QUrl>{QUrl::fromLocalFile(folder.path())}, documents);
        profile = std::make_unique<PluginWebProfile>();
    }
};

IdleWorld& world()
{
    static IdleWorld made;
    return made;
}

void BM_IdleNotePane(benchmark::State& state)
{
    IdleWorld& w = world();
    const QString text = QString::fromUtf8(procText(w.folder.filePath(QStringLiteral("Note.md"))));
    MarkdownEditorView editor(w.appState, TextViewServices{w.prefs, w.imageLoader}, text, EditorOptions{},
                              EditorCreation{false, {}, {}, {}});
    editor.resize(900, 700);
    editor.show();
    editor.setFocus();
    waitMs(settleMs);
    measureIdle(state);
}
BENCHMARK(BM_IdleNotePane)->Iterations(1)->Unit(benchmark::kMillisecond);

// Arg 1: shown; 0: shown, then hidden (frozen).
void BM_IdleWebPage(benchmark::State& state)
{
    IdleWorld& w = world();
    const LinkOpener links([](const QUrl&) { return false; }, [](const QString&) { return false; });
    std::unique_ptr<PluginWebView> view =
        PluginWebView::make(QStringLiteral("<h1>A page</h1><p>Some text and a <a href=\"https://example.org\">link</a>."
                                           "</p><button>A button</button>"),
                            *w.db, w.folder.filePath(QStringLiteral("plugins")), w.prefs, links, *w.profile);
    if (!view) {
        state.SkipWithError("no page scheme");
        return;
    }
    view->resize(900, 700);
    view->show();
    waitMs(settleMs);
    if (state.range(0) == 0) {
        view->hide();
        waitMs(settleMs);
    }
    measureIdle(state);
}
BENCHMARK(BM_IdleWebPage)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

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
