// Layout and paint of the shade's content per frame of a slide: the window
// grows from 1 px to its open height in the 20 steps a slide shows.
#include "MirelNotes/Shade/ContentView.h"
#include "MirelNotes/Shade/ShadePanes.h"
#include "MirelNotes/Editor/Conflict/ConflictDiffWindowController.h"
#include "MirelNotes/Platform/DesktopServices.h"
#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotes/Ui/AppState.h"

#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "BenchSettings.h"

#include <QApplication>
#include <QImage>
#include <QLayout>
#include <QStandardPaths>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int frames = 20;
constexpr QSize openSize(900, 514);

// Plain panes, standing in for the sidebar and editor until those are wired.
class BenchPanes : public ShadePanes {
public:
    std::unique_ptr<QWidget> makeSidebar() override
    {
        auto sidebar = std::make_unique<QWidget>();
        sidebar->setFixedWidth(200);
        return sidebar;
    }
    std::unique_ptr<QWidget> makeEditorPane() override { return std::make_unique<QWidget>(); }
};

void ShadeSlideFrames(benchmark::State& state)
{
    // A new suite name for each run, so settings left by an earlier one cannot affect the result.
    AppPreferences prefs(benchSettings(), QStringLiteral("bench.shade.") + QUuid::createUuid().toString(QUuid::Id128));
    DocumentRegistry documents;
    NoteStore store(benchSettings(), prefs.defaults(), 0, &prefs, documents);
    AppState appState;
    DesktopServices desktop;
    ConflictDiffWindowController conflictWindow;
    ImageLoader images;
    // Declared after the objects it is given, so it is destroyed before them.
    ContentView view({store, appState, images, prefs, store.historyStore(), desktop, conflictWindow, {}}, std::make_unique<BenchPanes>(), nullptr);
    // Allocated once at the full open size, which keeps the allocation out of the timing and fits
    // every step.
    QImage frame(openSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        for (int step = 1; step <= frames; ++step) {
            // Integer steps: 514 * 1 / 20 is 25, step 2 gives 51 and step 20 the full 514. The
            // lower bound of 1 would only matter with more frames than pixels.
            view.resize(openSize.width(), std::max(1, openSize.height() * step / frames));
            // The view is never shown and no event loop runs, so the layout is applied by hand
            // before painting.
            view.layout()->activate();
            view.render(&frame);
        }
        benchmark::DoNotOptimize(frame.constBits());
    }
    // Each iteration is a whole slide, so the item rate is in frames per second.
    state.SetItemsProcessed(state.iterations() * frames);
    state.SetLabel("fake panes; items are frames");
}
BENCHMARK(ShadeSlideFrames)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must be set before the QApplication is constructed, which picks its platform then. The
    // application in turn must exist before a benchmark creates widgets.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true); // never the real home's settings
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
