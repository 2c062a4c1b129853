// What a group switch costs the user: the application icon drawn at 512 px,
// and one whole switch (note store, setting, pull tab rebuilt, icon replaced)
// on the real shade controller over a small vault.
#include "MirelNotes/Ui/AppIconPainter.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Platform/DesktopServices.h"
#include "MirelNotes/ShadeController/ShadeWindowController.h"
#include "MirelNotes/PluginHost/LazyPluginWebProfile.h"
#include "MirelNotes/Shell/AppPageContext.h"
#include "MirelNotes/Shell/TabGroupCommands.h"
#include "MirelNotes/Renderer/ImageLoader.h"

#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "BenchSettings.h"

#include <QApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Two benchmarks and the main that runs them. The icon case draws from fixed inputs and needs no
// store or window. The switch case builds its vault, preferences, services and controller before
// the timed loop, then drives them through the command object, flipping between two groups. Both
// need the application object that main creates first.
void AppIconAt512(benchmark::State& state)
{
    AppIconPainter::Inputs inputs;
    inputs.activeGroup = 3;
    inputs.accent = PaletteColor::rgba(0.2, 0.5, 0.9, 1);
    inputs.shadeNormal = AppPreferences::tabGroupColors().front().normal;
    inputs.shadeHover = AppPreferences::tabGroupColors().front().hover;
    for (auto _ : state) {
        const QImage icon = AppIconPainter::makeAppIcon(inputs);
        // Handing the pixels to the benchmark library keeps the compiler from dropping a drawing
        // nobody reads.
        benchmark::DoNotOptimize(icon.constBits());
    }
    state.SetLabel("drawn base with the badge");
}
BENCHMARK(AppIconAt512)->Unit(benchmark::kMillisecond);

// Each group holds one open note, so every switch saves and restores tabs.
void FullGroupSwitch(benchmark::State& state)
{
    QTemporaryDir vault;
    for (int note = 0; note < 20; ++note) {
        QFile file(vault.filePath(QStringLiteral("note%1.md").arg(note)));
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray("# Note\n\n").repeated(50));
    }
    // The random part of the key prefix keeps one call of this function from reading settings
    // stored by another; the library may call it several times while it chooses an iteration
    // count.
    AppPreferences prefs(benchSettings(), QStringLiteral("bench.groups.") + QUuid::createUuid().toString(QUuid::Id128));
    prefs.setFileTrees({FileTreeConfig::make(QUuid::createUuid(), vault.path(), std::nullopt, false, true)});
    AppState appState;
    ImageLoader imageLoader;
    DesktopServices desktop;
    LazyPluginWebProfile webProfile;
    ShadeOptions options;
    options.session = PlatformSession::Kind::none;
    AppServices services(benchSettings(), appState, prefs);
    ShadeWindowController shade(services, AppPageContext::make(services, appState, imageLoader, prefs, webProfile),
                                appState, imageLoader, prefs, desktop, ShadeHooks(), ShadeViewFactories(), options);
    // Both callbacks capture locals by reference, so services and shade must be declared before
    // commands and so outlive it.
    TabGroupCommands commands(appState, prefs, [&services]() -> AppServices& { return services; },
                              [&shade]() -> ShadeControl* { return &shade; });
    commands.setIconSink([](const QImage& icon) { benchmark::DoNotOptimize(icon.constBits()); });
    // This leaves group 2 active, so the first timed switch, to group 1, is a real change.
    for (const int group : {1, 2}) {
        commands.switchToGroup(group);
        services.noteStore().tabs().openTab(
            QUrl::fromLocalFile(vault.filePath(QStringLiteral("note%1.md").arg(group))));
    }
    int group = 1;
    for (auto _ : state) {
        if (!commands.switchToGroup(group)) {
            state.SkipWithError("the store refused the switch");
            break;
        }
        // Alternates the target: 3 - 1 = 2, then 3 - 2 = 1.
        group = 3 - group;
    }
    state.SetLabel("real shade controller, offscreen");
}
BENCHMARK(FullGroupSwitch)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt reads the platform name while QApplication is constructed, so this must be set before
    // that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true); // never the real home's settings
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
