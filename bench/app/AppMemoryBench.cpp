// The whole application's memory as a user opens every view over a vault of
// 10,000 notes (MIREL_BENCH_NOTES sets another count; with 1,000 card notes holding task lines and a board file of
// 1,000 cards): the real delegate and shade, offscreen, with a fresh settings
// suite. The rows run in order and each opens one more view, keeping the
// ones before open; each reports the process's resident memory (rss_mb), the
// allocator's bytes in use (heap_mb) and the growth over the row before
// (grown_mb), after the event loop has run the view's work left for later,
// and the widgets alive (widgets), which says the view was made.
#include "../BenchNoteVault.h"
#include "EventLoopStall.h"
#include "ProcessMemory.h"

#include "MirelNotes/Shell/AppDelegate.h"
#include "MirelNotes/ShadeController/ShadeWindowController.h"
#include "MirelNotes/Ui/AppServices.h"
#include "MirelNotes/ShadeController/StickyNotes.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/Notifications.h"

#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Notes/TabAddress.h"
#include "MirelNotesCore/Platform/LargeBlockReuse.h"
#include "MirelNotesCore/Plugins/BuiltinPlugins.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "../BenchSettings.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUuid>
#include <QWidget>

#include <memory>

namespace {

using ProcessMemory::heapInUseMb;
using ProcessMemory::residentMb;

// The loop runs this long after each view, for the work it leaves for later.
constexpr int settleMs = 1500;

void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QByteArray cardNote(int index)
{
    static const char* const statuses[] = {"backlog", "todo", "doing", "done"};
    QByteArray text = "---\ntype: kanban-card\nstatus: " + QByteArray(statuses[index % 4])
                      + "\ntags: [work]\n---\n\n# Card " + QByteArray::number(index) + "\n\n";
    for (int task = 0; task < 9; ++task)
        text += "- [" + QByteArray(task % 3 == 0 ? "x" : " ") + "] step " + QByteArray::number(task) + "\n";
    return text;
}

QByteArray boardFile()
{
    QByteArray text = "---\n\nkanban-plugin: board\n\n---\n\n";
    for (int column = 0; column < 4; ++column) {
        text += "## Column " + QByteArray::number(column) + "\n\n";
        for (int card = 0; card < 250; ++card)
            text += "- [ ] Card " + QByteArray::number(card) + "\n    Some **notes** for the card.\n";
        text += '\n';
    }
    return text;
}

// The count of notes in the vault: MIREL_BENCH_NOTES, or the shared vault's.
int noteCount()
{
    bool given = false;
    const int notes = qEnvironmentVariableIntValue("MIREL_BENCH_NOTES", &given);
    return given && notes > 0 ? notes : BenchNoteVault::noteCount;
}

BenchNoteVault::Vault& benchVault()
{
    return BenchNoteVault::ofSize(noteCount());
}

// The vault of notes, with the card notes and the board file.
QString vaultPath()
{
    static const QString path = [] {
        BenchNoteVault::Vault& vault = benchVault();
        for (int card = 0; card < 1'000; ++card)
            write(vault.folder.filePath(QStringLiteral("cards/card%1.md").arg(card)), cardNote(card));
        write(vault.folder.filePath(QStringLiteral("board.md")), boardFile());
        return vault.folder.path();
    }();
    return path;
}

// The running application: made by the first row, ended by main.
struct RunningApp {
    AppDelegate delegate{benchSettings(), QStringLiteral("bench.memory.") + QUuid::createUuid().toString(QUuid::Id128)};

    RunningApp()
    {
        delegate.prefs().setFileTrees({FileTreeConfig::make(QUuid::createUuid(), vaultPath(), std::nullopt, false, true)});
        delegate.setSession(PlatformSession::Kind::none, std::nullopt);
        delegate.applicationDidFinishLaunching();
        while (delegate.services().markdownDB().isIndexing())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    ShadeWindowController& shade() { return static_cast<ShadeWindowController&>(*delegate.shadeController()); }
    NoteStore& notes() { return delegate.services().noteStore(); }
    QUrl note(const QString& relative) { return QUrl::fromLocalFile(vaultPath() + u'/' + relative); }
};

std::unique_ptr<RunningApp>& running()
{
    static std::unique_ptr<RunningApp> app;
    return app;
}

RunningApp& app()
{
    if (!running())
        running() = std::make_unique<RunningApp>();
    return *running();
}

// The resident memory the row before reported.
double previousResident = 0;

// Runs one step, lets the loop finish what it left for later, and reports.
template <typename Step>
void measure(benchmark::State& state, const char* label, Step step)
{
    for (auto _ : state) {
        step();
        EventLoopStall::longestMs(settleMs);
    }
    const double resident = residentMb();
    state.counters["rss_mb"] = resident;
    state.counters["heap_mb"] = heapInUseMb();
    state.counters["grown_mb"] = resident - previousResident;
    state.counters["vault_mb"] = double(benchVault().bytes) / (1024 * 1024);
    state.counters["notes"] = noteCount();
    state.counters["widgets"] = double(QApplication::allWidgets().size());
    previousResident = resident;
    state.SetLabel(label);
}

void BM_00_VaultWritten(benchmark::State& state)
{
    measure(state, "vault written, nothing made", [] { vaultPath(); });
}
BENCHMARK(BM_00_VaultWritten)->Iterations(1);

void BM_01_Launched(benchmark::State& state)
{
    measure(state, "launched, vault indexed", [] { app(); });
}
BENCHMARK(BM_01_Launched)->Iterations(1);

void BM_02_ShadeOpen(benchmark::State& state)
{
    measure(state, "shade open", [] { app().shade().expandShade(false); });
}
BENCHMARK(BM_02_ShadeOpen)->Iterations(1);

void BM_03_SidebarTabs(benchmark::State& state)
{
    measure(state, "every sidebar tab shown", [] {
        AppState& ui = app().delegate.appState();
        ui.setSidebarVisible(true);
        for (const SidebarTab tab : SidebarTabs::allCases) {
            ui.setSidebarTab(tab);
            EventLoopStall::longestMs(200);
        }
        ui.setSidebarTab(SidebarTab::home);
    });
}
BENCHMARK(BM_03_SidebarTabs)->Iterations(1);

void BM_04_NoteTabs(benchmark::State& state)
{
    measure(state, "five notes in tabs", [] {
        for (int i = 0; i < 5; ++i)
            app().notes().tabs().openTab(app().note(QStringLiteral("area%1/topic%1/note%1.md").arg(i)));
    });
}
BENCHMARK(BM_04_NoteTabs)->Iterations(1);

void BM_05_BuiltinPages(benchmark::State& state)
{
    measure(state, "every built-in page in a tab", [] {
        for (const PluginDefinition& page : BuiltinPlugins::all()) {
            app().notes().tabs().openTab(TabAddress::pluginURL(page.id, page.name));
            EventLoopStall::longestMs(500);
        }
    });
}
BENCHMARK(BM_05_BuiltinPages)->Iterations(1);

void BM_06_BoardFile(benchmark::State& state)
{
    measure(state, "board file of 1,000 cards in a tab",
            [] { app().notes().tabs().openTab(app().note(QStringLiteral("board.md"))); });
}
BENCHMARK(BM_06_BoardFile)->Iterations(1);

void BM_07_Navigator(benchmark::State& state)
{
    measure(state, "navigator", [] { NotificationCenter::defaultCenter().post(Notifications::showNavigator); });
}
BENCHMARK(BM_07_Navigator)->Iterations(1);

void BM_08_Preferences(benchmark::State& state)
{
    measure(state, "preferences", [] { app().delegate.openPreferences(); });
}
BENCHMARK(BM_08_Preferences)->Iterations(1);

void BM_09_StickyNote(benchmark::State& state)
{
    measure(state, "a sticky note", [] {
        app().shade().stickyNotes().openURLAsFloatingNote(app().note(QStringLiteral("area7/topic7/note7.md")), 0);
    });
}
BENCHMARK(BM_09_StickyNote)->Iterations(1);

void BM_10_Log(benchmark::State& state)
{
    measure(state, "log window", [] { app().delegate.showLog(); });
}
BENCHMARK(BM_10_Log)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // As the program does before any thread allocates: freed large blocks
    // stay in the heap, so what a view frees still counts until reused.
    LargeBlockReuse::keepFreedLargeBlocks();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true); // never the real home's settings
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (running()) {
        running()->delegate.applicationWillTerminate();
        running().reset();
    }
    benchmark::Shutdown();
    return 0;
}
